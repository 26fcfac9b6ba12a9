// Any bytes decode and encode back to themselves, and the same input read as
// UTF-16 code units, lone surrogates and all, encodes and decodes back to
// itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/gb18030.h"

namespace {

void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string decoded = inkmoss::gb18030::decode(bytes);
    require(decoded.size() <= bytes.size());
    require(inkmoss::gb18030::encode(decoded) == bytes);

    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    const std::string encoded = inkmoss::gb18030::encode(units);
    require(inkmoss::gb18030::decode(encoded) == units);
    return 0;
}
