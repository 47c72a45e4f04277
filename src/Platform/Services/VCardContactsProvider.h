#pragma once
// The address book as a folder of vCard files (*.vcf, *.vcard), the folder
// named by the setting "ContactsFolder", else $XDG_DATA_HOME/contacts. The
// files are untrusted: an oversized file is skipped and so is each bad card,
// each with a message on stderr (kept in problems()). The folder is read
// again when a file in it changed. A folder that cannot be read is told on
// stderr once, until it can be read again. Main thread only.

#include "Model/Bridging/ContactsProvider.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class VCardContactsProvider : public ContactsProvider {
public:
    static constexpr const char* FolderKey = "ContactsFolder";
    static constexpr uintmax_t MaximumFileBytes = 4 << 20;
    static constexpr size_t MaximumFiles = 10000;

    static std::string defaultFolder();

    explicit VCardContactsProvider(std::string folder = defaultFolder());

    // Nothing to ask on this desktop: access is the folder being readable.
    void requestAccessIfNeeded() override {}
    bool hasAccess() const override;
    // The first card with that UID, by file name order.
    std::optional<Contact> contactWithIdentifier(const std::string& identifier) override;
    std::vector<Contact> allContacts() override;
    const std::vector<Contact>& contacts();
    const std::vector<std::string>& problems();
    const std::string& folder() const { return _folder; }

private:
    // File name -> (size, modification time) of the last read.
    using Snapshot = std::map<std::string, std::pair<uintmax_t, int64_t>>;

    void reloadIfChanged();
    Snapshot snapshot() const;
    void problem(const std::string& text);

    std::string _folder;
    bool _loaded = false;
    Snapshot _snapshot;
    std::vector<Contact> _contacts;
    std::vector<std::string> _problems;
    mutable bool _toldUnreadable = false;
};
