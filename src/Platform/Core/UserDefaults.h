#pragma once
// Key-value settings in three domains, searched in this order: the
// argument domain ("-key value" on the command line), the suite's file,
// then the registration domain (values the program registers at start).
// An option followed by another option ("-NODATA -key v") has no value
// and is not in the argument domain. Only the file domain is written: <config>/quillory/<suite>.json, where
// <config> is $XDG_CONFIG_HOME when absolute, else ~/.config. The file is
// mode 0600 and replaced atomically on every change.
//
// A file that is not a JSON object, or nests deeper than settings do, is
// reported (loadError) and moved aside to "<suite>.json.corrupt" (or
// "...corrupt-2" and on, so that each is kept); the suite then starts empty
// and the next change writes a fresh file. Something other than a regular
// file at the path is reported and left. Other suites and domains are not
// touched. Numbers out of an integer's range read as its nearest end, and
// text that is no finite number as 0.
// Safe from several threads.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Platform {

class UserDefaults {
public:
    // The application's own suite ("standard") and the suite shared with
    // its helpers ("shared"), each made on first use.
    static UserDefaults& standard();
    static UserDefaults& shared();
    // Drops both, so the next use reads the files and arguments again.
    static void resetShared();

    // A suite over <config>/quillory/<suiteName>.json; the argument domain
    // is read from processArguments() now.
    explicit UserDefaults(const std::string& suiteName);
    ~UserDefaults();

    std::optional<std::string> stringForKey(const std::string& key) const;
    // "YES", "true" and non-zero numbers are true; absent is false.
    bool boolForKey(const std::string& key) const;
    int64_t integerForKey(const std::string& key) const;
    // The value when it is stored as a Boolean (true or false in the file);
    // nullopt for other values and absent keys.
    std::optional<bool> booleanForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    bool hasKey(const std::string& key) const;
    // What kind of value the key holds, in the first domain that has it.
    enum class ValueKind { Text, Number, Boolean, Other };
    std::optional<ValueKind> kindForKey(const std::string& key) const;

    // Written to the file at once; false when the file could not be written
    // (the value stays in memory).
    bool setString(const std::string& key, const std::string& value);
    bool setBool(const std::string& key, bool value);
    bool setInteger(const std::string& key, int64_t value);
    bool setDouble(const std::string& key, double value);
    bool removeKey(const std::string& key);

    // Values used when neither the arguments nor the file have the key.
    void registerDefaults(const std::map<std::string, std::string>& values);
    // Registers every entry of a JSON object file (the application's
    // defaults); false when it cannot be read or is no object.
    bool registerDefaultsFromFile(const std::string& path);

    const std::string& filePath() const { return _path; }
    // Why the file could not be read when the suite opened; empty when it was
    // read or did not exist.
    const std::string& loadError() const { return _loadError; }

private:
    struct Values;
    void load();
    template <class T>
    bool store(const std::string& key, const T& value);
    bool save() const;

    std::string _path;
    std::string _loadError;
    mutable std::mutex _mutex;
    std::unique_ptr<Values> _values;
};

// <config>/quillory, made (0700) when missing.
std::string configurationDirectory();

} // namespace Platform
