// The release package as a user on a Windows of any language gets it: the
// names the extractor shows, the read-me, and the version and manifest the
// system reads from the program inside. Run after scripts/package.sh, under
// a Chinese and an English code page.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/ui_texts.h"
#include "tests/win32/zip_archive.h"

namespace inkmoss {
namespace {

std::optional<std::string> fileBytes(const std::string& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Bytes in `codePage`; nothing when they are not valid there.
std::optional<std::wstring> decoded(const std::string& bytes, UINT codePage) {
    if (bytes.empty()) return std::wstring();
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (length == 0) return std::nullopt;
    std::wstring text(length, L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, text.data(), length);
    return text;
}

// For messages: the text in UTF-8, as GoogleTest prints it.
std::string utf8(std::wstring_view text) {
    const int size = static_cast<int>(text.size());
    std::string bytes(WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
    return bytes;
}

// Windows' extractor reads a name with the UTF-8 flag as UTF-8, and one
// without it in the OEM code page, which differs from language to language.
std::wstring shownName(const ZipEntry& entry) {
    return decoded(entry.name, (entry.flags & kZipUtf8Names) ? CP_UTF8 : CP_OEMCP).value_or(L"<undecodable>");
}

class Package : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Wine's drive Z: is the root of the file system the package was built in.
        const std::optional<std::string> bytes = fileBytes("Z:" INKMOSS_PACKAGE_ZIP);
        archive = new ZipArchive(bytes.value_or(std::string()));
    }
    static void TearDownTestSuite() {
        delete archive;
        archive = nullptr;
    }

    void SetUp() override {
        ASSERT_FALSE(archive->entries().empty()) << INKMOSS_PACKAGE_ZIP " is missing: run scripts/package.sh";
    }

    static const ZipEntry* entryShownAs(std::wstring_view name) {
        for (const ZipEntry& entry : archive->entries())
            if (shownName(entry) == name) return &entry;
        return nullptr;
    }

    static inline ZipArchive* archive = nullptr;
};

TEST_F(Package, HoldsTheProgramTheTwoEmptyFoldersAndTheReadMeAtTheTop) {
    std::vector<std::wstring> shown;
    for (const ZipEntry& entry : archive->entries()) shown.push_back(shownName(entry));
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"Inkmoss.exe", L"配置/", L"日记/", L"说明.txt"}));

    for (const std::wstring_view folder : {L"配置/", L"日记/"}) {
        const ZipEntry* entry = entryShownAs(folder);
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->externalAttributes & FILE_ATTRIBUTE_DIRECTORY) << "unpacked as a folder";
        EXPECT_EQ(entry->size, 0u);
    }
}

TEST_F(Package, NamesBeyondAsciiAreUtf8WithTheFlagInBothHeaders) {
    for (const ZipEntry& entry : archive->entries()) {
        SCOPED_TRACE(utf8(shownName(entry)));
        const bool ascii = std::ranges::all_of(entry.name, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (!ascii) {
            EXPECT_NE(entry.flags & kZipUtf8Names, 0);
            EXPECT_NE(entry.localFlags & kZipUtf8Names, 0);
        }
        EXPECT_EQ(entry.localName, entry.name);
        EXPECT_TRUE(decoded(entry.name, CP_UTF8).has_value());
    }
    const ZipEntry* settings = entryShownAs(L"配置/");
    ASSERT_NE(settings, nullptr);
    // The folder the program itself looks for, whatever the code page.
    EXPECT_EQ(L"\\" + shownName(*settings), decoded(std::string(ui::settings_folder) + "/", 936));
}

TEST_F(Package, ReadMeIsUtf8WithAMarkAndWindowsLineEndsAndTellsANewUserWhatTheyNeed) {
    const ZipEntry* entry = entryShownAs(L"说明.txt");
    ASSERT_NE(entry, nullptr);
    const std::optional<std::string> bytes = archive->contents(*entry);
    ASSERT_TRUE(bytes.has_value()) << "unpacks with the right checksum";

    ASSERT_TRUE(bytes->starts_with("\xEF\xBB\xBF")) << "Notepad on any Windows takes it for UTF-8";
    const std::optional<std::wstring> text = decoded(bytes->substr(3), CP_UTF8);
    ASSERT_TRUE(text.has_value()) << "valid UTF-8";
    EXPECT_TRUE(text->starts_with(L"Inkmoss"));
    for (std::size_t i = 0; i < bytes->size(); ++i) {
        if ((*bytes)[i] == '\n') {
            ASSERT_TRUE(i > 0 && (*bytes)[i - 1] == '\r') << "a bare LF at byte " << i;
        }
        if ((*bytes)[i] == '\r') {
            ASSERT_TRUE(i + 1 < bytes->size() && (*bytes)[i + 1] == '\n') << "a bare CR at byte " << i;
        }
    }
    // The folders, registering, every tool button, the keys, the tray menu,
    // the radio, the draft, that the program is not signed, the journal,
    // today's page, this day in earlier years, encrypted notes, locking,
    // changing the password and the question about a weak one.
    for (const std::wstring_view named :
         {L"Inkmoss.exe", L"配置", L"日记", L"注册密码", L"确定", L"“+”", L"“-”", L"“≡”", L"“≡Txt”", L"“T”", L"“A”",
          L"音乐", L"Ctrl+S", L"Ctrl+O", L"关于", L"退出", L"显示窗口", L"草稿", L"签名", L"日记本", L"Ctrl+F",
          L"今天", L"Ctrl+T", L"那年今日", L".rje", L"Ctrl+L", L"10 分钟", L"修改密码", L"Ctrl+P",
          L"仍然使用"})
        EXPECT_NE(text->find(named), std::wstring::npos) << "names " << utf8(named);
}

// The program from the package, unpacked into a folder of its own.
class PackagedProgram : public Package {
protected:
    void SetUp() override {
        Package::SetUp();
        if (HasFatalFailure()) return;
        const ZipEntry* entry = entryShownAs(L"Inkmoss.exe");
        ASSERT_NE(entry, nullptr);
        const std::optional<std::string> bytes = archive->contents(*entry);
        ASSERT_TRUE(bytes.has_value()) << "unpacks with the right checksum";
        folder = std::filesystem::temp_directory_path() / ("inkmoss-package-" + std::to_string(GetCurrentProcessId()));
        std::filesystem::create_directories(folder);
        exe = (folder / "Inkmoss.exe").wstring();
        std::ofstream(folder / "Inkmoss.exe", std::ios::binary) << *bytes;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    std::wstring exe;
};

TEST_F(PackagedProgram, CarriesVersionOneInItsVersionResource) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "a version resource";
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length));
    ASSERT_GE(length, 4u);
    EXPECT_EQ(translation[0], 0x0804) << "Simplified Chinese";
    EXPECT_EQ(translation[1], 1200) << "UTF-16 texts";

    const struct {
        const wchar_t* key;
        const wchar_t* value;
    } texts[] = {
        {L"ProductName", L"Inkmoss"},
        {L"ProductVersion", L"1.0.0.0"},
        {L"FileDescription", L"Inkmoss 日记本"},
        {L"FileVersion", L"1.0.0.0"},
        {L"CompanyName", L"Inkmoss 团队"},
        {L"LegalCopyright", L"版权所有 © 2026 Inkmoss 团队"},
        {L"OriginalFilename", L"Inkmoss.exe"},
        {L"InternalName", L"Inkmoss"},
    };
    for (const auto& [key, value] : texts) {
        wchar_t* found = nullptr;
        const std::wstring path = std::wstring(L"\\StringFileInfo\\080404B0\\") + key;
        ASSERT_TRUE(VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&found), &length))
            << utf8(path);
        EXPECT_EQ(std::wstring(found), value) << utf8(path);
    }
}

// What QueryActCtxW answers about compatibility, as laid out since Windows
// 10 and by Wine: MinGW's headers still declare the older elements, without
// the highest version tested.
struct CompatibilityElement {
    GUID id;
    ACTCTX_COMPATIBILITY_ELEMENT_TYPE type;
    ULONGLONG maxVersionTested;
};
struct CompatibilityInformation {
    DWORD count;
    CompatibilityElement elements[1];
};

// The activation context the system builds from the program's manifest when
// it starts it.
class ProgramContext {
public:
    explicit ProgramContext(const std::wstring& exe) {
        ACTCTXW request{};
        request.cbSize = sizeof(request);
        request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        request.lpSource = exe.c_str();
        // CREATEPROCESS_MANIFEST_RESOURCE_ID, the manifest a process starts with.
        request.lpResourceName = MAKEINTRESOURCEW(1);
        context_ = CreateActCtxW(&request);
    }
    ~ProgramContext() {
        if (valid()) ReleaseActCtx(context_);
    }
    ProgramContext(const ProgramContext&) = delete;
    ProgramContext& operator=(const ProgramContext&) = delete;

    bool valid() const { return context_ != INVALID_HANDLE_VALUE; }

    // What QueryActCtxW answers about `what`, in a buffer of its own size.
    std::vector<char> query(ULONG what, void* subject = nullptr) const {
        SIZE_T size = 0;
        QueryActCtxW(0, context_, subject, what, nullptr, 0, &size);
        std::vector<char> answer(size);
        if (size == 0 || !QueryActCtxW(0, context_, subject, what, answer.data(), size, &size)) answer.clear();
        return answer;
    }

    // The identity of the side-by-side assembly that serves `dll`, empty
    // when the system's own copy does.
    std::wstring assemblyServing(const wchar_t* dll) const {
        ULONG_PTR cookie = 0;
        if (!ActivateActCtx(context_, &cookie)) return {};
        ACTCTX_SECTION_KEYED_DATA found{};
        found.cbSize = sizeof(found);
        const bool redirected =
            FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, dll, &found);
        DeactivateActCtx(0, cookie);
        if (!redirected) return {};
        DWORD index = found.ulAssemblyRosterIndex;
        const std::vector<char> answer = query(AssemblyDetailedInformationInActivationContext, &index);
        if (answer.empty()) return {};
        const auto* assembly = reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(answer.data());
        return assembly->lpAssemblyEncodedAssemblyIdentity;
    }

    // A setting of the manifest's windowsSettings, empty when it has none.
    std::wstring setting(const wchar_t* space, const wchar_t* name) const {
        wchar_t value[64] = {};
        SIZE_T written = 0;
        if (!QueryActCtxSettingsW(0, context_, space, name, value, std::size(value), &written)) return {};
        return value;
    }

private:
    HANDLE context_;
};

TEST_F(PackagedProgram, ManifestAsksForCommonControlsSixTheUsersOwnRightsAndWindows7To11) {
    const ProgramContext context(exe);
    ASSERT_TRUE(context.valid()) << "the system accepts the manifest (error " << GetLastError() << ")";

    const std::wstring controls = context.assemblyServing(L"comctl32.dll");
    EXPECT_NE(controls.find(L"Microsoft.Windows.Common-Controls"), std::wstring::npos);
    EXPECT_NE(controls.find(L"version=\"6.0."), std::wstring::npos) << utf8(controls);

    const std::vector<char> level = context.query(RunlevelInformationInActivationContext);
    ASSERT_EQ(level.size(), sizeof(ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION));
    const auto* runLevel = reinterpret_cast<const ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION*>(level.data());
    EXPECT_EQ(runLevel->RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
    EXPECT_EQ(runLevel->UiAccess, 0u);

    const std::vector<char> compatibility = context.query(CompatibilityInformationInActivationContext);
    ASSERT_GE(compatibility.size(), offsetof(CompatibilityInformation, elements));
    const auto* list = reinterpret_cast<const CompatibilityInformation*>(compatibility.data());
    ASSERT_EQ(compatibility.size(), offsetof(CompatibilityInformation, elements) + list->count * sizeof(CompatibilityElement))
        << "laid out as expected";
    std::set<std::wstring> systems;
    for (DWORD i = 0; i < list->count; ++i) {
        if (list->elements[i].type != ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS) continue;
        wchar_t id[40] = {};
        StringFromGUID2(list->elements[i].id, id, 40);
        systems.insert(id);
    }
    EXPECT_EQ(systems, (std::set<std::wstring>{
                           L"{35138B9A-5D96-4FBD-8E2D-A2440225F93A}",  // Windows 7
                           L"{4A2F28E3-53B9-4441-BA9C-D69D4A4A6E38}",  // Windows 8
                           L"{1F676C76-80E1-4239-95BB-83D0F6D0DA78}",  // Windows 8.1
                           L"{8E0F7A12-BFB3-4FE8-B9A5-48FD50A15A9A}",  // Windows 10 and 11
                       }));
}

TEST_F(PackagedProgram, ManifestDeclaresThatTheProgramScalesItselfToEachMonitor) {
    const ProgramContext context(exe);
    ASSERT_TRUE(context.valid());
    EXPECT_EQ(context.setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
              L"PerMonitorV2, PerMonitor");
    EXPECT_EQ(context.setting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"), L"true/pm");
}

TEST_F(PackagedProgram, ManifestAllowsPathsPastMaxPath) {
    const ProgramContext context(exe);
    ASSERT_TRUE(context.valid());
    EXPECT_EQ(context.setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"longPathAware"), L"true");
}

}  // namespace
}  // namespace inkmoss
