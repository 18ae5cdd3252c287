/*
 * Registers the focus listener component and passes each focus change it receives straight on to
 * the static preferences store, keeping no state itself.
 */
#include "foundation/tech/BinaryPrefsFocusListener.h"

#include "foundation/tech/BinaryPrefs.h"

namespace TavrinPackages::Tech::BinaryPrefs
{

ENGINE_REGISTER_TYPE(BinaryPrefsFocusListener, "TavrinPackages.Tech.BinaryPrefs.BinaryPrefsFocusListener") {}

void BinaryPrefsFocusListener::OnApplicationFocus(bool focused)
{
    BinaryPrefs::OnApplicationFocusChanged(focused);
}

} // namespace TavrinPackages::Tech::BinaryPrefs
