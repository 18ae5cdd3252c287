#include "engine/render/ImageCodec.h"
#include "engine/core/WholeFile.h"

#include <cstring>
#include <string>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace engine
{

std::optional<Image> DecodeImage(std::string_view bytes)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_set_flip_vertically_on_load(1);
    unsigned char* data =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                              &width, &height, &channels, 4);
    if (!data)
        return std::nullopt;
    Image image{width, height,
                std::vector<Color32>(static_cast<size_t>(width) * static_cast<size_t>(height))};
    std::memcpy(image.pixels.data(), data, image.pixels.size() * sizeof(Color32));
    stbi_image_free(data);
    return image;
}

bool WritePng(const std::string& path, const Image& image)
{
    // Our rows run bottom-up; PNG rows run top-down.
    stbi_flip_vertically_on_write(1);
    const int stride = image.width * static_cast<int>(sizeof(Color32));
    std::string png;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.pixels.data(), stride) == 0)
        return false;
    // Written here rather than by stb, which does not report a failed write or close (a full disk).
    return WriteWholeFile(path, png);
}

} // namespace engine
