/*
 * Gives every platform's crypto service one table of known answers, with helpers to turn hex text
 * into bytes and back. The rows keep their values as hex text: a test decodes the inputs with
 * fromHex and compares the results through toHex, so a mismatch prints as readable hex. The PBKDF2
 * rows hold their password and salt as raw byte views, while the Argon2id and AES-256-GCM rows
 * hold every byte field as hex. The tables are inline so that each test file including the header
 * shares one definition.
 */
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
    // Maps `0`–`9` and `a`–`f` to 0–15, which is why the text must be lower-case.
    auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    std::string bytes;
    // Reads digits in pairs, stepping two places with the extra increment below. `1f` gives 1*16 +
    // 15 = 31. A lone last digit has no partner and is dropped.
    for (std::size_t i = 0; i + 1 < hex.size(); ++i) {
        // A space is skipped only where a pair would start.
        if (hex[i] == ' ') continue;
        bytes.push_back(static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1])));
        ++i;
    }
    return bytes;
}

inline std::string toHex(std::string_view bytes) {
    // The high four bits pick the first digit and the low four the second: byte 165 gives `a` (165
    // >> 4 = 10) and `5` (165 & 15 = 5).
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : bytes) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 15]);
    }
    return hex;
}

// One PBKDF2-HMAC-SHA256 row. The password and salt are bytes as they stand.
struct Derivation {
    const char* source;
    // A string_view with an explicit length keeps zero bytes inside, as the row built from
    // `pass\0word` with length 9 needs.
    std::string_view password;
    std::string_view salt;
    // Passed to deriveKey unchanged. The contract tests zero separately, so every row here is at
    // least 1.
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
    {"an empty password", "", "salt", 1, "f1383289335ed617ebb5a83c7a6d819afb32e05108b15ab4572fef3839823f5a"},
    {"a password of 100 bytes",
     "pppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp", "salt",
     1, "f3117cc2976a004ab10d8c33424ee19153487b7c558b7c1a6a77337049d44e35"},
    {"a GB18030 password", "\xC3\xDC\xC2\xEB", "salt", 1000,
     "0598fb2dac0cda2b2e3f66cf9893558142e17cc6b247ff114437e514f661b315"},
    {"600,000 iterations", "correct horse battery staple", "0123456789abcdef", 600000,
     "6c4a646aad10d067add5fb79d9078a16da83d50f81670a8e7593b249e6d94936"},
};

// One Argon2id row. Unlike Derivation, its password and salt are hex text and must go through
// fromHex before use.
struct Argon2Derivation {
    const char* source;
    const char* password;  // hexadecimal
    const char* salt;      // hexadecimal, 16 bytes
    // Passes and memory are given in the units deriveArgon2id takes. The contract refuses 0 passes
    // and less than 8 KiB.
    unsigned passes;
    unsigned memoryKiB;
    const char* key;  // hexadecimal, its length the length asked for
};

// Argon2id, version 0x13, one lane. The first are libsodium's own published
// vectors (test/default/pwhash_argon2id.c of its source: the salt's first 16
// bytes, which is all libsodium reads, and the memory in whole KiB, which is
// all it uses); the rest come from Debian's reference `argon2` command, as
// the native suite checks again at every run.
inline const Argon2Derivation kArgon2Derivations[] = {
    {"libsodium pwhash_argon2id tv[0]",
     "a347ae92bce9f80f6f595a4480fc9c2fe7e7d7148d371e9487d75f5c23008ffae065577a928febd9b1973a5a95073acd"
     "beb6a030cfc0d79caa2dc5cd011cef02c08da232d76d52dfbca38ca8dcbd665b17d1665f7cf5fe59772ec909733b24de"
     "97d6f58d220b20c60d7c07ec1fd93c52c31020300c6c1facd77937a597c7a6",
     "5541fbc995d5c197ba290346d2c559de", 5, 7086,
     "18acec5d6507739f203d1f5d9f1d862f7c2cdac4f19d2bdff64487e60d969e3ced615337b9eec6ac4461c6ca07f09397"
     "41e57c24d0005c7ea171a0ee1e7348249d135b38f222e4dad7b9a033ed83f5ca27277393e316582033c74affe2566a2b"
     "ea47f91f0fd9fe49ece7e1f79f3ad6e9b23e0277c8ecc4b313225748dd2a80f5679534a0700e246a79a49b3f74eb89ec"
     "6205fe1eeb941c73b1fcf1"},
    {"libsodium pwhash_argon2id tv[1]",
     "e125cee61c8cb7778d9e5ad0a6f5d978ce9f84de213a8556d9ffe202020ab4a6ed9074a4eb3416f9b168f137510f3a30"
     "b70b96cbfa219ff99f6c6eaffb15c06b60e00cc2890277f0fd3c622115772f7048adaebed86e",
     "f1192dd5dc2368b9cd421338b2243345", 4, 7665,
     "26bab5f101560e48c711da4f05e81f5a3802b7a93d5155b9cab153069cc42b8e9f910bfead747652a0708d70e4de0bad"
     "a37218bd203a1201c36b42f9a269b675b1f30cfc36f35a3030e9c7f57dfba0d341a974c1886f708c3e8297efbfe411bb"
     "9d51375264bd7c70d57a8a56fc9de2c1c97c08776803ec2cd0140bba8e61dc0f4ad3d3d1a89b4b710af81bfe35a0eea1"
     "93e18a6da0f5ec05542c9eefc4584458e1da715611ba09617384748bd43b9bf1f3a6df4ecd091d0875e08d6e2fd8a5c7"
     "ce08904b5160cd38167b76ec76ef2d310049055a564da23d4ebd2b87e421cc33c401e12d5cd8d936c9baf75ebdfb557d"
     "342d2858fc781da31860"},
    {"libsodium pwhash_argon2id tv[2]",
     "92263cbf6ac376499f68a4289d3bb59e5a22335eba63a32e6410249155b956b6a3b48d4a44906b18b897127300b375b8"
     "f834f1ceffc70880a885f47c33876717e392be57f7da3ae58da4fd1f43daa7e44bb82d3717af4319349c24cd31e46d29"
     "5856b0441b6b289992a11ced1cc3bf3011604590244a3eb737ff221129215e4e4347f4915d41292b5173d196eb9add69"
     "3be5319fdadc242906178bb6c0286c9b6ca6012746711f58c8c392016b2fdfc09c64f0f6b6ab7b",
     "3b840e20e9555e9fb031c4ba1f1747ce", 3, 7807,
     "6eb45e668582d63788ca8f6e930ca60b045a795fca987344f9a7a135aa3b5132b50a34a3864c26581f1f56dd0bcbfafb"
     "fa92cd9bff6b24a734cfe88f854aef4bda0a7983120f44936e8ff31d29728ac08ccce6f3f916b3c63962755c23a1fa9b"
     "b4e8823fc867bfd18f28980d94bc5874423ab7f96cc0ab78d8fa21fbd00cd3a1d96a73fa439ccc3fc4eab1590677b06c"
     "c78b0f674dfb680f23022fb902022dd8620803229c6ddf79a8156ccfce48bbd76c05ab670634f206e5b2e896230baa74"
     "a856964dbd8511acb71d75a1506766a125d8ce037f1db72086ebc3bccaefbd8cd9380167c2530386544ebfbeadbe2377"
     "84d102bb92a10fd242"},
    {"libsodium pwhash_argon2id tv[4]",
     "4a857e2ee8aa9b6056f2424e84d24a72473378906ee04a46cb05311502d5250b82ad86b83c8f20a23dbb74f6da60b0b6"
     "ecffd67134d45946ac8ebfb3064294bc097d43ced68642bfb8bbbdd0f50b30118f5e",
     "39d82eef32010b8b79cc5ba88ed539fb", 3, 1399,
     "08d8cd330c57e1b4643241d05bb468ba4ee4e932cd0858816be9ef15360b27bbd06a87130ee92222be267a29b81f5ae8"
     "fe8613324cfc4832dc49387fd0602f1c57b4d0f3855db94fb7e12eb05f9a484aed4a4307abf586cd3d55c809bc081541"
     "e00b682772fb2066504ff935b8ebc551a2083882f874bc0fae68e56848ae34c91097c3bf0cca8e75c0797eef3efde3f7"
     "5e005815018db3cf7c109a812264c4de69dcb22322dbbcfa447f5b00ecd1b04a7be1569c8e556adb7bba48adf81d"},
    {"libsodium pwhash_argon2id tv[5]",
     "c7b09aec680e7b42fedd7fc792e78b2f6c1bea8f4a884320b648f81e8cf515e8ba9dcfb11d43c4aae114c1734aa69ca8"
     "2d44998365db9c93744fa28b63fd16000e8261cbbe083e7e2da1e5f696bde0834fe53146d7e0e35e7de9920d041f5a56"
     "21aabe02da3e2b09b405b77937efef3197bd5772e41fdb73fb5294478e45208063b5f58e089dbeb6d6342a909c1307b3"
     "fff5fe2cf4da56bdae50848f",
     "039c056d933b475032777edbaffac50f", 3, 4772,
     "d6e9d6cabd42fb9ba7162fe9b8e41d59d3c7034756cb460c9affe393308bd0225ce0371f2e6c3ca32aca2002bf2d3909"
     "c6b6e7dfc4a00e850ff4f570f8f749d4bb6f0091e554be67a9095ae1eefaa1a933316cbec3c2fd4a14a5b6941bda9b7e"
     "abd821d79abde2475a53af1a8571c7ee46460be415882e0b393f48c12f740a6a72cba9773000602e13b40d3dfa6ac1d4"
     "ec43a838b7e3e165fecad4b2498389e60a3ff9f0f8f4b9fca1126e64f49501e38690"},
    {"libsodium pwhash_argon2id tv[6]",
     "b540beb016a5366524d4605156493f9874514a5aa58818cd0c6dfffaa9e90205f17b",
     "44071f6d181561670bda728d43fb79b4", 1, 1593,
     "7fb72409b0987f8190c3729710e98c3f80c5a8727d425fdcde7f3644d467fe973f5b5fee683bd3fce812cb9ae5e9921a"
     "2d06c2f1905e4e839692f2b934b682f11a2fe2b90482ea5dd234863516dba6f52dc0702d324ec77d860c2e181f84472b"
     "d7104fedce071ffa93c5309494ad51623d214447a7b2b1462dc7d5d55a1f6fd5b54ce024118d86f0c6489d16545aaa87"
     "b6689dad9f2fb47fda9894f8e12b87d978b483ccd4cc5fd9595cdc7a818452f915ce2f7df95ec12b1c72e3788d473441"
     "d884f9748eb14703c21b45d82fd667b85f5b2d98c13303b3fe76285531a826b6fc0fe8e3dddecf"},
    {"libsodium pwhash_argon2id tv[7]",
     "a14975c26c088755a8b715ff2528d647cd343987fcf4aa25e7194a8417fb2b4b3f7268da9f3182b4cfb22d138b2749d6"
     "73a47ecc7525dd15a0a3c66046971784bb63d7eae24cc84f2631712075a10e10a96b0e0ee67c43e01c423cb9c44e5371"
     "017e9c496956b632158da3fe12addecb88912e6759bc37f9af2f45af72c5cae3b179ffb676a697de6ebe45cd4c16d4a9"
     "d642d29ddc0186a0a48cb6cd62bfc3dd229d313b301560971e740e2cf1f99a9a090a5b283f35475057e96d7064e2e0fc"
     "81984591068d55a3b4169f22cccb0745a2689407ea1901a0a766eb99",
     "3d968b2752b8838431165059319f3ff8", 3, 1742,
     "4e702bc5f891df884c6ddaa243aa846ce3c087fe930fef0f36b3c2be34164ccc295db509254743f18f947159c813bcd5"
     "dd8d94a3aec93bbe57605d1fad1aef1112687c3d4ef1cb329d21f1632f626818d766915d886e8d819e4b0b9c9307f4b6"
     "afc081e13b0cf31db382ff1bf05a16aac7af696336d75e99f82163e0f371e1d25c4add808e215697ad3f779a51a462f8"
     "bf52610af21fc69dba6b072606f2dabca7d4ae1d91d919"},
    {"a GB18030 password (the argon2 command)", "c3dcc2eb", "73616c7473616c7473616c7473616c74", 2, 8192,
     "7abba7e98dd6f6875100396e356f1779826173478f10d2cd73b7dc51db0d2c90"},
    {"a password of 100 bytes (the argon2 command)", "70707070707070707070707070707070707070707070707070707070707070707070707070707070707070707070707070707070707070707070707070707070707070707070707070707070707070707070707070707070707070707070707070707070", "30313233343536373839616263646566", 1, 8192,
     "7236feade53a91de0ee72738a6a324cfca17cc4c939250ac1f6f7c8fd729a2b9"},
    {"the lock's cost (the argon2 command)", "636f727265637420686f727365206261747465727920737461706c65", "30313233343536373839616263646566", 3, 65536,
     "94c86f541abdb3d9aabfea59aa03963549483e9c0b1a79336e76b54cee6c917e"},
};

// One AES-256-GCM row with every field as hex text. The row with associated data that the contract
// uses has exactly 16 more sealed bytes than plain bytes, and the rows with nothing to seal hold
// the 16-byte tag alone.
struct Sealing {
    const char* source;
    const char* key;
    const char* nonce;
    const char* associated;
    const char* plain;
    const char* sealed;  // the cipher text, then the tag
};

// Shared by the first two rows, paired with a nonce of twelve zero bytes.
constexpr char kZeroKey[] = "0000000000000000000000000000000000000000000000000000000000000000";
// 64 hex digits, so 32 bytes, the key size that seal and open accept.
constexpr char kKey[] = "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308";
// 24 hex digits, so 12 bytes, the only nonce size that seal and open accept.
constexpr char kNonce[] = "cafebabefacedbaddecaf888";
// 40 hex digits, so 20 bytes, which is why the contract can flip byte 7 of it.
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
