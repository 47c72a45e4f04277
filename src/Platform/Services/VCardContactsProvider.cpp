/*
 * Keeps the contacts parsed from a folder's card files in memory and reads the whole folder again
 * when its listing differs from the last one. The lookups go through reloadIfChanged(), which
 * compares a fresh snapshot() of names, sizes and modification times with the stored one. Contacts
 * and problems are replaced together, so both describe the same read. allContacts() also checks
 * access to the folder first.
 */
#include "Platform/Services/VCardContactsProvider.h"

#include "Platform/Core/Paths.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Services/VCardParser.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool isCardFile(const fs::path& path)
{
    std::string extension = path.extension().string();
    return extension == ".vcf" || extension == ".VCF" || extension == ".vcard";
}

} // namespace

std::string VCardContactsProvider::defaultFolder()
{
    // An empty setting counts as unset and falls through to the default.
    if (std::optional<std::string> folder = Platform::UserDefaults::standard().stringForKey(FolderKey))
        if (!folder->empty())
            return *folder;
    return Platform::dataHome() + "/contacts";
}

VCardContactsProvider::VCardContactsProvider(std::string folder) : _folder(std::move(folder)) {}

bool VCardContactsProvider::hasAccess() const
{
    std::error_code error;
    // Listing the folder needs read permission and opening the files in it needs search
    // permission, so both are asked for.
    bool readable = fs::is_directory(_folder, error) && ::access(_folder.c_str(), R_OK | X_OK) == 0;
    if (!readable && !_toldUnreadable)
        std::fprintf(stderr, "Contacts: the folder %s cannot be read; no people are suggested\n", _folder.c_str());
    _toldUnreadable = !readable;
    return readable;
}

std::vector<Contact> VCardContactsProvider::allContacts()
{
    if (!hasAccess())
        return {};
    return contacts();
}

std::optional<Contact> VCardContactsProvider::contactWithIdentifier(const std::string& identifier)
{
    for (const Contact& contact : contacts())
        if (contact.identifier == identifier)
            return contact;
    return std::nullopt;
}

// The reference is to the member itself: the next call that finds a change replaces its elements,
// so copy whatever must last longer.
const std::vector<Contact>& VCardContactsProvider::contacts()
{
    reloadIfChanged();
    return _contacts;
}

const std::vector<std::string>& VCardContactsProvider::problems()
{
    reloadIfChanged();
    return _problems;
}

VCardContactsProvider::Snapshot VCardContactsProvider::snapshot() const
{
    Snapshot files;
    std::error_code error;
    fs::directory_iterator entries(_folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::directory_entry& entry = *entries;
        std::error_code statError;
        if (!isCardFile(entry.path()) || !entry.is_regular_file(statError))
            continue;
        uintmax_t size = entry.file_size(statError);
        auto modified = entry.last_write_time(statError).time_since_epoch().count();
        if (!statError)
            files[entry.path().filename().string()] = {size, static_cast<int64_t>(modified)};
        // Stops one file past the limit, so that reloadIfChanged() can tell: 10000 entries are a
        // full folder, 10001 mean there were more.
        if (files.size() > MaximumFiles)
            break;
    }
    return files;
}

void VCardContactsProvider::reloadIfChanged()
{
    Snapshot files = snapshot();
    if (_loaded && files == _snapshot)
        return;
    _loaded = true;
    // This listing was taken before any file is opened, so a file that changes during the read
    // differs from it and causes another read next time.
    _snapshot = files;
    _contacts.clear();
    _problems.clear();
    if (files.size() > MaximumFiles)
        problem("more than " + std::to_string(MaximumFiles) + " files; only the first are read");
    size_t read = 0;
    for (const auto& [name, stamp] : files) {
        if (++read > MaximumFiles)
            break;
        if (stamp.first > MaximumFileBytes) {
            problem(name + ": larger than " + std::to_string(MaximumFileBytes) + " bytes, skipped");
            continue;
        }
        std::ifstream in(fs::path(_folder) / name, std::ios::binary);
        // The extra byte reveals growth past the limit: for a file listed at exactly 4194304 bytes
        // the buffer holds 4194305, and filling it gets the file skipped below.
        std::string text(std::min(stamp.first, MaximumFileBytes) + 1, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        // Cuts the zero padding down to the bytes really read, none when the file did not open.
        text.resize(static_cast<size_t>(in.gcount()));
        if (text.size() > MaximumFileBytes) {
            problem(name + ": larger than " + std::to_string(MaximumFileBytes) + " bytes, skipped");
            continue;
        }
        VCardParseResult result = VCardParser::parse(text);
        for (const std::string& text : result.problems)
            problem(name + ": " + text);
        for (Contact& contact : result.contacts)
            _contacts.push_back(std::move(contact));
    }
}

void VCardContactsProvider::problem(const std::string& text)
{
    _problems.push_back(text);
    std::fprintf(stderr, "Contacts: %s\n", text.c_str());
}
