#include "platform/win32/file_replace.h"

#include <aclapi.h>

#include <cstring>
#include <string>

#include "platform/win32/file_handle.h"

namespace inkmoss {

namespace {

// A file's permissions as the system keeps them, freed when they go.
class Permissions {
public:
    explicit Permissions(HANDLE file) {
        read_ = GetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list_, nullptr,
                                &descriptor_) == ERROR_SUCCESS;
        DWORD revision = 0;
        if (read_) GetSecurityDescriptorControl(descriptor_, &control_, &revision);
    }
    ~Permissions() { LocalFree(descriptor_); }
    Permissions(const Permissions&) = delete;
    Permissions& operator=(const Permissions&) = delete;

    bool read() const { return read_; }
    PACL list() const { return list_; }
    bool isProtected() const { return (control_ & SE_DACL_PROTECTED) != 0; }
    bool operator==(const Permissions& other) const {
        if (isProtected() != other.isProtected() || (list_ == nullptr) != (other.list_ == nullptr)) return false;
        return list_ == nullptr || (list_->AclSize == other.list_->AclSize && std::memcmp(list_, other.list_, list_->AclSize) == 0);
    }

private:
    bool read_ = false;
    PACL list_ = nullptr;
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    SECURITY_DESCRIPTOR_CONTROL control_ = 0;
};

// What makes the open file `old` the user's (its attributes, creation time
// and permissions), given to the file at `to`. False when it has other
// names, which would stay on the old bytes, or when its permissions could
// not be given. Read and given through one open of each file: a save pays
// for each call to the system.
bool keepIdentity(HANDLE old, const std::wstring& to) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(old, &information) || information.nNumberOfLinks > 1) return false;
    const Permissions theirs(old);
    if (!theirs.read()) return false;
    FileHandle fresh(CreateFileW(to.c_str(), FILE_WRITE_ATTRIBUTES | READ_CONTROL,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!fresh.valid()) return false;
    // The new file in the same folder mostly has them already: what the
    // folder gives every file in it. No list at all (a volume without
    // permissions) is nothing to give, and giving it would open the new
    // file to everyone.
    if (theirs.list() && !(Permissions(fresh.get()) == theirs)) {
        const SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION | (theirs.isProtected() ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                                           : UNPROTECTED_DACL_SECURITY_INFORMATION);
        // By name, so the folder's inherited entries are merged as the system does.
        if (SetNamedSecurityInfoW(const_cast<LPWSTR>(to.c_str()), SE_FILE_OBJECT, what, nullptr, nullptr, theirs.list(),
                                  nullptr) != ERROR_SUCCESS)
            return false;
    }
    FILE_BASIC_INFO basic{};
    basic.CreationTime.LowPart = information.ftCreationTime.dwLowDateTime;
    basic.CreationTime.HighPart = static_cast<LONG>(information.ftCreationTime.dwHighDateTime);
    // No attribute kept clears them all, which zero would not.
    basic.FileAttributes = information.dwFileAttributes &
                           (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(fresh.get(), FileBasicInfo, &basic, sizeof basic);
    return true;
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
    // Opened for its permissions only, so a file held open by anyone still answers.
    FileHandle old(CreateFileW(to.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    const DWORD error = old.valid() ? ERROR_SUCCESS : GetLastError();
    if (old.valid() || (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)) {
        // The new bytes take the old file's place by a rename when they can
        // carry all of it; otherwise they go into the old file itself.
        // (ReplaceFileW does the same in one call, but where it fails it can
        // leave a stray file of its own beside the note.)
        const bool carried = old.valid() && keepIdentity(old.get(), from);
        old.close();
        if (!carried) return overwriteInPlace(from, to);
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
