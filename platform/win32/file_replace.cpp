#include "platform/win32/file_replace.h"

#include <aclapi.h>

#include <string>

#include "platform/win32/file_handle.h"

namespace inkmoss {

namespace {

// Who may read and write the file at `from`, given to the file at `to`.
// Permissions inherited from the folder are the same for both, as the two
// share it. False when the old file has permissions that the new one did
// not get.
bool keepPermissions(const std::wstring& from, const std::wstring& to) {
    PACL permissions = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(from.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &permissions,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    // No list at all (a volume without permissions) is nothing to give, and
    // giving it would open the new file to everyone.
    bool kept = permissions == nullptr;
    if (!kept) {
        const SECURITY_INFORMATION what =
            DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                       : UNPROTECTED_DACL_SECURITY_INFORMATION);
        kept = SetNamedSecurityInfoW(const_cast<LPWSTR>(to.c_str()), SE_FILE_OBJECT, what, nullptr, nullptr, permissions,
                                     nullptr) == ERROR_SUCCESS;
    }
    LocalFree(descriptor);
    return kept;
}

// What makes the file at `from` the user's, given to the file at `to`; false
// when its permissions could not be given.
bool keepIdentity(const std::wstring& from, const std::wstring& to) {
    WIN32_FILE_ATTRIBUTE_DATA old{};
    if (!GetFileAttributesExW(from.c_str(), GetFileExInfoStandard, &old)) return false;
    if (!keepPermissions(from, to)) return false;
    FileHandle file(CreateFileW(to.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.valid()) SetFileTime(file.get(), &old.ftCreationTime, nullptr, nullptr);
    file.close();
    SetFileAttributesW(to.c_str(), old.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                          FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
    return true;
}

// How many names the file has.
DWORD linksOf(const std::wstring& path) {
    FileHandle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file.valid() || !GetFileInformationByHandle(file.get(), &information)) return 1;
    return information.nNumberOfLinks;
}

// Copies every byte of `from` over the bytes of `to`, the same file as
// before, and flushes it.
bool copyInto(HANDLE from, HANDLE to) {
    if (SetFilePointer(from, 0, nullptr, FILE_BEGIN) != 0 || SetFilePointer(to, 0, nullptr, FILE_BEGIN) != 0) return false;
    std::string chunk(1 << 20, '\0');
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(from, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) return false;
        if (got == 0) break;
        DWORD written = 0;
        if (!WriteFile(to, chunk.data(), got, &written, nullptr) || written != got) return false;
    }
    return SetEndOfFile(to) && FlushFileBuffers(to);
}

// Where a rename cannot keep the file (other names would stay on the old
// bytes, permissions could not be given), the new bytes are written into
// the file itself instead, while a copy of the old
// ones waits beside it: a write that fails puts them back, and if even that
// fails the copy stays, so the old file is never lost.
bool overwriteInPlace(const std::wstring& from, const std::wstring& to) {
    const std::wstring keep = to + L".inkmoss-old";
    if (!CopyFileW(to.c_str(), keep.c_str(), FALSE)) return false;
    FileHandle old(CreateFileW(keep.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr));
    FileHandle fresh(CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    FileHandle target(CreateFileW(to.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!old.valid() || !FlushFileBuffers(old.get()) || !fresh.valid() || !target.valid()) {
        old.close();
        DeleteFileW(keep.c_str());
        return false;
    }
    if (copyInto(fresh.get(), target.get())) {
        old.close();
        fresh.close();
        DeleteFileW(keep.c_str());
        DeleteFileW(from.c_str());
        return true;
    }
    const bool restored = copyInto(old.get(), target.get());
    old.close();
    if (restored) DeleteFileW(keep.c_str());
    return false;
}

}  // namespace

bool replaceKeepingIdentity(const std::wstring& from, const std::wstring& to) {
    if (GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES) {
        // The new bytes take the old file's place by a rename when they can
        // carry all of it; otherwise they go into the old file itself.
        // (ReplaceFileW does the same in one call, but where it fails it can
        // leave a stray file of its own beside the note.)
        if (linksOf(to) > 1 || !keepIdentity(to, from)) return overwriteInPlace(from, to);
    }
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

std::optional<std::pair<DWORD, ULONGLONG>> fileIdentity(const std::wstring& path) {
    // Opened for nothing, so a file held open by anyone (the draft's own
    // lock) still answers.
    FileHandle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.valid() || !GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
    return std::pair(info.dwVolumeSerialNumber, (ULONGLONG(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
}

}  // namespace inkmoss
