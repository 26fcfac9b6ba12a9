#pragma once
// Known answers for the crypto service, the same table for every platform's
// implementation. Published values where there are any; the others were
// computed with Python's hashlib and cryptography and with `openssl kdf`,
// which agree.
#include <cstddef>
#include <string>
#include <string_view>

namespace inkmoss::vectors {

// Bytes from lower-case hexadecimal text; spaces are skipped.
inline std::string fromHex(std::string_view hex) {
    auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); ++i) {
        if (hex[i] == ' ') continue;
        bytes.push_back(static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1])));
        ++i;
    }
    return bytes;
}

inline std::string toHex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : bytes) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 15]);
    }
    return hex;
}

struct Derivation {
    const char* source;
    std::string_view password;
    std::string_view salt;
    unsigned iterations;
    const char* key;  // hexadecimal, its length the length asked for
};

// PBKDF2-HMAC-SHA256.
inline const Derivation kDerivations[] = {
    {"RFC 7914, section 11, first", "passwd", "salt", 1,
     "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
     "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
    {"RFC 7914, section 11, second", "Password", "NaCl", 80000,
     "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
     "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
    {"RFC 6070's inputs with SHA-256, c=1", "password", "salt", 1,
     "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
    {"RFC 6070's inputs with SHA-256, c=2", "password", "salt", 2,
     "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
    {"RFC 6070's inputs with SHA-256, c=4096", "password", "salt", 4096,
     "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
    {"RFC 6070's inputs with SHA-256, 40 bytes", "passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt",
     4096, "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
    {"RFC 6070's inputs with SHA-256, zero bytes inside", std::string_view("pass\0word", 9),
     std::string_view("sa\0lt", 5), 4096, "89b69d0516f829893c696226650a8687"},
    // What the platforms may treat apart: no password at all, one longer
    // than HMAC's block (hashed first), a GB18030 one, the lock's count.
    {"an empty password", "", "salt", 1, "f135c27993baf98773c5cdb40a5706ce6a345cde61b000a67858650cd6a324d7"},
    {"a password of 100 bytes",
     "pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp", "salt",
     1, "f3117cc2976a004ab10d8c33424ee19153487b7c558b7c1a6a77337049d44e35"},
    {"a GB18030 password", "\xC3\xDC\xC2\xEB", "salt", 1000,
     "0598fb2dac0cda2b2e3f66cf9893558142e17cc6b247ff114437e514f661b315"},
    {"600,000 iterations", "correct horse battery staple", "0123456789abcdef", 600000,
     "6c4a646aad10d067add5fb79d9078a16da83d50f81670a8e7593b249e6d94936"},
};

struct Sealing {
    const char* source;
    const char* key;
    const char* nonce;
    const char* associated;
    const char* plain;
    const char* sealed;  // the cipher text, then the tag
};

constexpr char kZeroKey[] = "0000000000000000000000000000000000000000000000000000000000000000";
constexpr char kKey[] = "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308";
constexpr char kNonce[] = "cafebabefacedbaddecaf888";
constexpr char kAssociated[] = "feedfacedeadbeeffeedfacedeadbeefabaddad2";

// AES-256-GCM.
inline const Sealing kSealings[] = {
    {"GCM test case 13: nothing to seal", kZeroKey, "000000000000000000000000", "", "",
     "530f8afbc74536b9a963b4f1c4cb738b"},
    {"GCM test case 14: one block", kZeroKey, "000000000000000000000000", "", "00000000000000000000000000000000",
     "cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919"},
    {"GCM test case 15: four blocks", kKey, kNonce, "",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
     "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
     "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad"
     "b094dac5d93471bdec1a502270e3cc6c"},
    {"GCM test case 16: 60 bytes with associated data", kKey, kNonce, kAssociated,
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
     "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b39",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
     "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662"
     "76fc6ece0f4e1768cddf8853bb2d551b"},
    // A header alone, as a format seals an empty note.
    {"associated data and nothing to seal", kKey, kNonce, kAssociated, "", "9f6be07603c0b0bd1272854063e9c9ba"},
};

}  // namespace inkmoss::vectors
