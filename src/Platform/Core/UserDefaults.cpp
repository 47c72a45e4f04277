// Settings are kept as JSON values; the argument and registration domains
// hold the texts they were given and are converted on reading. Every change
// rewrites the whole file through a temporary file in the same folder
// (0600, flushed, then renamed), so a crash leaves the old or the new file.

#include "Platform/Core/UserDefaults.h"

#include "Platform/Core/Paths.h"
#include "Platform/Core/ProcessArguments.h"
#include "Platform/Core/RegularFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

using nlohmann::json;

// Each domain is a flat JSON object. Only `file` is dumped by save(), so a value from the command
// line or a registered default does not reach the disk.
struct UserDefaults::Values {
    json arguments = json::object();
    json file = json::object();
    json registration = json::object();

    // The first domain that has the key wins, even when it holds null there: a null in the file
    // hides a registered default. The pointer leads into the domain itself, so callers keep _mutex
    // locked while they use it.
    const json* find(const std::string& key) const
    {
        for (const json* domain : {&arguments, &file, &registration}) {
            auto it = domain->find(key);
            if (it != domain->end())
                return &*it;
        }
        return nullptr;
    }
};

namespace {

// Guards the two pointers below, not the suites they own. A reference from standard() or shared()
// is used outside this lock, so it must not be kept across resetShared().
std::mutex sharedMutex;
std::unique_ptr<UserDefaults> standardSuite;
std::unique_ptr<UserDefaults> sharedSuite;

// Settings are flat; deeper files are refused before parsing, as the
// writer (and the parser's values) would recurse that deep.
constexpr size_t kMaxNesting = 64;
// Far more than any settings file holds.
constexpr size_t kMaxFileBytes = 16 << 20;

// The deepest nesting of arrays and objects in JSON text, counted outside strings.
size_t nestingDepth(const std::string& text)
{
    // For {"a":[1]} the brace gives 1 and the bracket 2, so the result is 2; brackets within
    // quotes count for nothing.
    size_t depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// A double as an integer: NaN reads 0, values beyond the range its ends.
int64_t clampedInteger(double value)
{
    // NaN compares false with both bounds below and would reach the cast, which is undefined for
    // it.
    if (std::isnan(value))
        return 0;
    // 2^63 is exact as a double; every double below it converts.
    if (value >= 9223372036854775808.0)
        return INT64_MAX;
    // -2^63 itself is in range and goes on to the cast.
    if (value < -9223372036854775808.0)
        return INT64_MIN;
    // The fraction is dropped towards zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int64_t>(value);
}

// Moves the file to "<path>.corrupt", or to "<path>.corrupt-2", "-3"...
// when earlier ones are there: each is kept. The new name, or empty.
std::string moveAside(const std::string& path, int& error)
{
    for (int n = 1; n < 1000; ++n) {
        std::string aside = path + ".corrupt" + (n == 1 ? std::string() : "-" + std::to_string(n));
        // RENAME_NOREPLACE tests the name and takes it in one step, so an earlier copy is not
        // overwritten even when another process picks the same name.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside;
        // Only a taken name is worth trying the next number; another error is reported at once.
        if (errno != EEXIST) {
            error = errno;
            return {};
        }
    }
    error = EEXIST;
    return {};
}

// The whole text must be a number: "12" gives 12, "12px" nothing. Text too large for a double,
// such as "1e999", becomes infinite and is refused too.
std::optional<double> numberFromText(const std::string& text)
{
    // On empty text strtod stops where it started, which is also the end, so the check below would
    // take it for a valid 0.
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // "nan" and "inf" are no numbers a setting means.
    if (end != text.c_str() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Gives every kind of value one numeric reading, shared by the Boolean, integer and double
// getters. The two words are matched by exact case, so "yes" reads 0, as do null, arrays and
// objects.
double numberOf(const json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text == "YES" || text == "true")
            return 1;
        return numberFromText(text).value_or(0);
    }
    return 0;
}

// "-name": a dash and a letter ("-5" is a value, "--x" no option).
bool isOptionName(const std::string& text)
{
    // std::isalpha is undefined for negative values, which a plain char gives for bytes above 127
    // where it is signed; hence the cast.
    return text.size() >= 2 && text[0] == '-' && std::isalpha(static_cast<unsigned char>(text[1]));
}

// A single write may take only part of the bytes, so the loop goes on from where the last one
// ended.
bool writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal that came before anything was written is no failure; the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

std::string configurationDirectory()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, since it would change meaning with the working
    // directory.
    std::string base = config && config[0] == '/' ? std::string(config) : homeDirectory() + "/.config";
    std::string folder = base + "/quillory";
    makeDirectories(folder);
    return folder;
}

UserDefaults& UserDefaults::standard()
{
    // The suite is built while this lock is held, and the mutex is not recursive, so the
    // constructor must not call standard() or shared().
    std::lock_guard<std::mutex> lock(sharedMutex);
    if (!standardSuite)
        standardSuite = std::make_unique<UserDefaults>("standard");
    return *standardSuite;
}

UserDefaults& UserDefaults::shared()
{
    std::lock_guard<std::mutex> lock(sharedMutex);
    if (!sharedSuite)
        sharedSuite = std::make_unique<UserDefaults>("shared");
    return *sharedSuite;
}

void UserDefaults::resetShared()
{
    std::lock_guard<std::mutex> lock(sharedMutex);
    standardSuite.reset();
    sharedSuite.reset();
}

UserDefaults::UserDefaults(const std::string& suiteName)
    : _path(configurationDirectory() + "/" + suiteName + ".json"), _values(std::make_unique<Values>())
{
    const std::vector<std::string>& arguments = processArguments();
    // The bound leaves out a last option with nothing after it. With "-NODATA -key v" the first
    // option is passed over, as an option follows it, and "key" gets "v".
    for (size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (!isOptionName(arguments[i]) || isOptionName(arguments[i + 1]))
            continue;
        // The dash is cut off the key and the value stays text. When an option is repeated, the
        // last one wins.
        _values->arguments[arguments[i].substr(1)] = arguments[i + 1];
        // Steps over the value as well, so it is not looked at as a possible option.
        ++i;
    }
    load();
}

UserDefaults::~UserDefaults() = default;

// Runs without _mutex, as only the constructor calls it, before another thread can know the
// object.
void UserDefaults::load()
{
    std::string bytes;
    FileRead read = readRegularFile(_path, bytes, kMaxFileBytes);
    // No file yet is the normal first start, so no error is recorded.
    if (read.error == FileReadError::Missing)
        return;
    // Something other than a file at the path is left there; the first
    // change replaces it with a file when it can.
    if (read.error == FileReadError::NotRegular || read.error == FileReadError::Unreadable) {
        _loadError = "The settings file " + read.message + "; the settings start empty.";
        return;
    }
    // A failed read of another kind, nesting that is too deep, broken JSON and JSON that is no
    // object all fall through to moveAside().
    if (read && nestingDepth(bytes) <= kMaxNesting) {
        // The last argument turns exceptions off; a syntax error shows as a discarded value
        // instead.
        json parsed = json::parse(bytes, nullptr, false);
        if (!parsed.is_discarded() && parsed.is_object()) {
            _values->file = std::move(parsed);
            return;
        }
    }
    int error = 0;
    // Without this move the next save() would replace the unreadable file and lose what could
    // still be recovered from it by hand.
    std::string aside = moveAside(_path, error);
    _loadError = aside.empty() ? "The settings file " + _path + " is not readable and could not be moved aside: " +
                                     std::strerror(error) + "."
                               : "The settings file " + _path + " is not readable; it was moved to " + aside + ".";
}

// Callers hold _mutex, so the values cannot change while they are written out.
bool UserDefaults::save() const
{
    std::string text = _values->file.dump(2) + "\n";
    // The temporary file sits beside the target because rename replaces a file in one step only
    // within one file system. mkstemp fills in the X's in place, so the string then holds the real
    // name.
    std::string temporary = _path + ".XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // The flush comes before the rename; otherwise a crash could leave the settings name on a file
    // whose contents never reached the disk.
    bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    // close() stands first so that it runs even after a failed write; its own failure counts as a
    // failed write.
    written = ::close(fd) == 0 && written;
    if (written && std::rename(temporary.c_str(), _path.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

// Numbers and Booleans come back as their JSON text, 3 as "3" and true as "true"; null, arrays and
// objects count as absent.
std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    const json* value = _values->find(key);
    if (!value || value->is_null() || value->is_object() || value->is_array())
        return std::nullopt;
    if (value->is_string())
        return value->get<std::string>();
    return value->dump();
}

bool UserDefaults::boolForKey(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    const json* value = _values->find(key);
    return value && numberOf(*value) != 0;
}

// Command-line values are held as text, so "-key true" gives nullopt here and also hides a Boolean
// the file has under that key.
std::optional<bool> UserDefaults::booleanForKey(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    const json* value = _values->find(key);
    if (value && value->is_boolean())
        return value->get<bool>();
    return std::nullopt;
}

int64_t UserDefaults::integerForKey(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    const json* value = _values->find(key);
    // Unsigned values are tested first because is_number_integer() is true for them as well.
    // Integers are read directly, not through a double, which keeps them exact beyond 2^53.
    if (value && value->is_number_unsigned())
        return value->get<uint64_t>() > uint64_t(INT64_MAX) ? INT64_MAX : value->get<int64_t>();
    if (value && value->is_number_integer())
        return value->get<int64_t>();
    return value ? clampedInteger(numberOf(*value)) : 0;
}

double UserDefaults::doubleForKey(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    const json* value = _values->find(key);
    return value ? numberOf(*value) : 0;
}

// Tells how the value is stored, not what it looks like: "-size 12" on the command line is Text.
std::optional<UserDefaults::ValueKind> UserDefaults::kindForKey(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    const json* value = _values->find(key);
    if (!value || value->is_null())
        return std::nullopt;
    if (value->is_string())
        return ValueKind::Text;
    if (value->is_boolean())
        return ValueKind::Boolean;
    if (value->is_number())
        return ValueKind::Number;
    return ValueKind::Other;
}

// A key holding null counts as present here, while kindForKey() and stringForKey() give nullopt
// for it.
bool UserDefaults::hasKey(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _values->find(key) != nullptr;
}

// Changes the file domain only, so an argument with the same key goes on hiding the new value from
// the getters.
template <class T>
bool UserDefaults::store(const std::string& key, const T& value)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _values->file[key] = value;
    return save();
}

bool UserDefaults::setString(const std::string& key, const std::string& value)
{
    return store(key, value);
}

bool UserDefaults::setBool(const std::string& key, bool value)
{
    return store(key, value);
}

bool UserDefaults::setInteger(const std::string& key, int64_t value)
{
    return store(key, value);
}

bool UserDefaults::setDouble(const std::string& key, double value)
{
    return store(key, value);
}

bool UserDefaults::removeKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // A key the file lacks needs no rewrite and counts as success. Arguments and registered
    // defaults stay, so the key may still be found afterwards.
    if (_values->file.erase(key) == 0)
        return true;
    return save();
}

void UserDefaults::registerDefaults(const std::map<std::string, std::string>& values)
{
    std::lock_guard<std::mutex> lock(_mutex);
    for (const auto& [key, value] : values)
        _values->registration[key] = value;
}

bool UserDefaults::registerDefaultsFromFile(const std::string& path)
{
    std::string bytes;
    if (!readRegularFile(path, bytes, kMaxFileBytes) || nestingDepth(bytes) > kMaxNesting)
        return false;
    // Parsed and checked before the lock is taken, so a bad file registers nothing and other
    // threads do not wait for the reading. Unlike registerDefaults(), the entries keep their JSON
    // types.
    json parsed = json::parse(bytes, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return false;
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto& [key, value] : parsed.items())
        _values->registration[key] = value;
    return true;
}

} // namespace Platform
