#include "app/hyperlink.h"

#include <algorithm>

namespace inkmoss {

namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
               return p == (t >= 'A' && t <= 'Z' ? static_cast<char>(t - 'A' + 'a') : t);
           });
}

bool isPlainAddressByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte < 0x7F && byte != '"';
}

}  // namespace

bool isOpenableWebAddress(std::string_view address) {
    std::string_view rest;
    for (const std::string_view scheme : {"http://", "https://"})
        if (startsWithIgnoringCase(address, scheme)) rest = address.substr(scheme.size());
    return !rest.empty() && address.size() <= kMaxOpenableAddress &&
           std::all_of(address.begin(), address.end(), isPlainAddressByte);
}

}  // namespace inkmoss
