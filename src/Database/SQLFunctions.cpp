/*
 * Adds the program's own scalar functions to an SQLite connection: clock and calendar values, a
 * membership test on registered containers, and a text search. registerSQLFunctions walks a table
 * of entries and hands each to SQLite, which then calls the functions while it runs queries. The
 * container test receives the Database as user data. The search tries a plain comparison first and
 * falls back on an ICU searcher, which SQLite can keep between rows along with the pattern.
 */
#include "Database/SQLFunctions.h"

#include "Database/Database.h"
#include "Database/PlainTextContains.h"
#include "Database/RowObject.h"
#include "Foundation/Container.h"
#include "Foundation/DateUtilities.h"

#include <sqlite3.h>
#include <unicode/usearch.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace ZDatabase {

using namespace ZFoundation;

namespace {

// Cuts a partial UTF-8 sequence off the end of a truncated message.
void trimToCharacterBoundary(char* text)
{
    size_t length = std::char_traits<char>::length(text);
    size_t start = length;
    // Steps back over continuation bytes (binary 10xxxxxx), so that start - 1 is the last byte
    // that can begin a character.
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return;
    auto lead = static_cast<unsigned char>(text[start - 1]);
    // The lead byte tells how long its sequence should be. For "a" followed by a lone 0xC3, two
    // bytes are expected but one is present, so the text is cut back to "a".
    size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length - (start - 1) < expected)
        text[start - 1] = '\0';
}

void now(sqlite3_context* context, int, sqlite3_value**) { sqlite3_result_double(context, DateUtilities::now()); }

void currentDay(sqlite3_context* context, int, sqlite3_value**) { sqlite3_result_int(context, DateUtilities::today()); }

void currentTimeOffset(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_double(context, DateUtilities::secondOfDay());
}

void currentWeekday(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_int(context, DateUtilities::currentWeekday());
}

void matchWeekdays(sqlite3_context* context, int, sqlite3_value** argv)
{
    int weekday = sqlite3_value_int(argv[0]);
    // NULL and text that is not a number read as 0, so they end in this error as well.
    if (weekday <= 0) {
        sqlite3_result_error(context, "Wrong weekday", -1);
        return;
    }
    auto mask = static_cast<uint32_t>(sqlite3_value_int(argv[1]));
    sqlite3_result_int(context, DateUtilities::weekdayInMask(weekday, mask) ? 1 : 0);
}

void startOfTheDay(sqlite3_context* context, int, sqlite3_value** argv)
{
    sqlite3_result_double(context, DateUtilities::timeForDayNumber(sqlite3_value_int(argv[0]), false));
}

void containsObjectInRegisteredContainer(sqlite3_context* context, int, sqlite3_value** argv)
{
    // A NULL key is an error, whereas a NULL id further down just answers 0.
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_error(context, "Container key is NULL", -1);
        return;
    }
    // The text is read before the byte count, which must describe the UTF-8 form this call may
    // produce.
    auto* key = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    auto keyString = adopt(String::fromUTF8(std::string_view(key ? key : "", sqlite3_value_bytes(argv[1]))));
    auto* database = static_cast<Database*>(sqlite3_user_data(context));
    // Held for the walk, in case a callee unregisters it.
    ObjPtr<Container> container = database ? database->containerForKey(keyString.get()) : nullptr;
    if (!container) {
        char message[256];
        // sqlite3_snprintf cuts a long key to fit the buffer and terminates it, possibly in the
        // middle of a character; the trim below removes such a remainder.
        sqlite3_snprintf(sizeof message, message, "Container '%s' not found", key ? key : "");
        trimToCharacterBoundary(message);
        sqlite3_result_error(context, message, -1);
        return;
    }
    // A NULL id names no row (0 is the id of unregistered objects).
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    int64_t uid = sqlite3_value_int64(argv[0]);
    uint64_t count = container->count();
    for (uint64_t i = 0; i < count; ++i) {
        // Objects that do not implement IRowObject are passed over. The walk is linear and runs
        // for each call, so its cost grows with both the container and the rows tested.
        auto* row = dynamic_cast<IRowObject*>(container->objectAtIndex(i));
        if (row && row->rowid() == uid) {
            sqlite3_result_int(context, 1);
            return;
        }
    }
    sqlite3_result_int(context, 0);
}

// The searcher of one pattern, kept by SQLite as the pattern argument's
// auxiliary data. It owns a copy of the pattern, which ICU reads by pointer.
struct PatternSearcher {
    // Must be set before usearch_open and then stay unchanged and in place: a short string lives
    // inside this object, so moving the struct would move the characters too.
    std::u16string pattern;
    UStringSearch* search = nullptr;
    ~PatternSearcher()
    {
        // Still null when opening failed or was never reached.
        if (search)
            usearch_close(search);
    }
    static void destroy(void* searcher) { delete static_cast<PatternSearcher*>(searcher); }
};

// A UTF-16 argument and its length in code units; empty for NULL.
std::u16string_view utf16Argument(sqlite3_value* value)
{
    // The conversion to UTF-16 comes before the byte count, which is halved to give code units.
    // The view borrows SQLite's memory, so it must not outlive the function call.
    auto* text = static_cast<const char16_t*>(sqlite3_value_text16(value));
    return text ? std::u16string_view(text, sqlite3_value_bytes16(value) / 2) : std::u16string_view();
}

void icuError(sqlite3_context* context, const char* call, UErrorCode status)
{
    // The buffer may be local because SQLite copies the message.
    char message[128];
    sqlite3_snprintf(sizeof message, message, "ICU error: %s(): %s", call, u_errorName(status));
    sqlite3_result_error(context, message, -1);
}

// The pattern is the first argument and the text the second. Empty text never matches, and neither
// does an empty pattern that reaches the ICU path.
void contains(sqlite3_context* context, int, sqlite3_value** argv)
{
    std::u16string_view text = utf16Argument(argv[1]);
    if (text.empty()) {
        sqlite3_result_int(context, 0);
        return;
    }
    // Plain text needs no collator, which takes most of a search's time.
    if (int plain = plainTextContains(utf16Argument(argv[0]), text); plain >= 0) {
        sqlite3_result_int(context, plain);
        return;
    }
    auto textLength = static_cast<int32_t>(text.size());
    auto* textUnits = reinterpret_cast<const UChar*>(text.data());
    UErrorCode status = U_ZERO_ERROR;
    // Owns a newly built searcher until SQLite takes it over at the end, so every early return
    // frees it. It stays null when a kept searcher is used, which is then not registered a second
    // time.
    std::unique_ptr<PatternSearcher> made;
    // SQLite may keep this data between rows when the pattern is constant in the query; it returns
    // null when there is none, and the searcher is built anew.
    auto* searcher = static_cast<PatternSearcher*>(sqlite3_get_auxdata(context, 0));
    if (!searcher) {
        std::u16string_view pattern = utf16Argument(argv[0]);
        if (pattern.empty()) {
            sqlite3_result_int(context, 0);
            return;
        }
        made = std::make_unique<PatternSearcher>();
        made->pattern = pattern;
        made->search = usearch_open(reinterpret_cast<const UChar*>(made->pattern.data()),
                                    static_cast<int32_t>(made->pattern.size()), textUnits, textLength, "fr_fr",
                                    nullptr, &status);
        if (U_FAILURE(status))
            return icuError(context, "usearch_open", status);
        // Lets an unaccented pattern letter match accented ones in the text: "resume" finds
        // "résumé", but an accented pattern letter does not match the plain one. It is set once,
        // as the searcher keeps it.
        usearch_setAttribute(made->search, USEARCH_ELEMENT_COMPARISON, USEARCH_PATTERN_BASE_WEIGHT_IS_WILDCARD,
                             &status);
        if (U_FAILURE(status))
            return icuError(context, "usearch_setAttribute", status);
        searcher = made.get();
    }
    // A kept searcher still points at the text of an earlier row, so it must be given the current
    // one before searching.
    usearch_setText(searcher->search, textUnits, textLength, &status);
    if (U_FAILURE(status))
        return icuError(context, "usearch_setText", status);
    // One match is enough, so the search stops at the first.
    int32_t position = usearch_first(searcher->search, &status);
    if (U_FAILURE(status))
        return icuError(context, "usearch_first", status);
    sqlite3_result_int(context, position != USEARCH_DONE ? 1 : 0);
    // Last: SQLite may destroy the data before sqlite3_set_auxdata returns.
    if (made)
        sqlite3_set_auxdata(context, 0, made.release(), PatternSearcher::destroy);
}

#ifndef NDEBUG
void print(sqlite3_context* context, int, sqlite3_value** argv)
{
    auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    std::printf("SQLite:> %s\n", text ? text : "(null)");
    // Flushed at once, so the line is not left in the buffer if the process stops abruptly.
    std::fflush(stdout);
    sqlite3_result_int(context, 0);
}
#endif

using Function = void (*)(sqlite3_context*, int, sqlite3_value**);

struct FunctionEntry {
    const char* name;
    // SQLite rejects calls with another number of arguments, which is why the functions index argv
    // without checking the count.
    int argumentCount;
    int flags;
    // When set, the function gets the Database through sqlite3_user_data; otherwise it gets null.
    bool takesDatabase;
    Function function;
};

// Only functions whose answer depends on their arguments alone are
// deterministic: the clock, the time zone and the containers change.
constexpr FunctionEntry kFunctions[] = {
    {"__now", 0, SQLITE_UTF8, false, now},
    {"__currentDay", 0, SQLITE_UTF8, false, currentDay},
    {"__currentTimeOffset", 0, SQLITE_UTF8, false, currentTimeOffset},
    {"__currentWeekday", 0, SQLITE_UTF8, false, currentWeekday},
    {"__matchWeekdays", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, false, matchWeekdays},
    {"__startOfTheDay", 1, SQLITE_UTF8, false, startOfTheDay},
    {"__containsObjectWithUIDInRegisteredContainerForKey", 2, SQLITE_UTF8, true, containsObjectInRegisteredContainer},
    {"contains", 2, SQLITE_ANY, false, contains},
#ifndef NDEBUG
    {"__print", 1, SQLITE_ANY, false, print},
#endif
};

} // namespace

// Functions belong to one connection, so each connection needs its own call. The Database pointer
// is stored as it is and must stay valid for as long as the connection can run these functions.
void registerSQLFunctions(sqlite3* connection, Database* database)
{
    if (!connection)
        return;
    for (const FunctionEntry& entry : kFunctions)
        sqlite3_create_function(connection, entry.name, entry.argumentCount, entry.flags,
                                entry.takesDatabase ? database : nullptr, entry.function, nullptr, nullptr);
}

} // namespace ZDatabase
