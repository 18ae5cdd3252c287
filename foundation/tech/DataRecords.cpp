/*
 * Registers the base record classes and implements the printing and copying of records, where a
 * copy passes through JSON.
 */
#include "foundation/tech/DataRecords.h"

#include "engine/core/FieldCodecs.h"

namespace TavrinPackages::Tool::Data
{

ENGINE_REGISTER_TYPE(Data, "TavrinPackages.Tool.Data.Data") {}
ENGINE_REGISTER_TYPE(Config, "TavrinPackages.Tool.Data.Config") {}
ENGINE_REGISTER_TYPE(ProgressBase, "TavrinPackages.Tool.Data.Progress") {}

std::string Data::ToString() const
{
    return GetType().Name() + " " + std::to_string(Id());
}

std::shared_ptr<Data> Data::Clone() const
{
    std::unique_ptr<Data> copy = GetType().Create<Data>();
    if (!copy)
        return nullptr;
    RecordIO::Json members;
    RecordIO writer = RecordIO::Writer(members);
    const_cast<Data*>(this)->Serialize(writer);
    RecordIO reader = RecordIO::Reader(members, "Clone");
    // Only what Serialize describes is carried over: the config bound to a Progress<C> is not, so
    // the copy starts unbound but keeps its configId.
    copy->Serialize(reader);
    return copy;
}

} // namespace TavrinPackages::Tool::Data
