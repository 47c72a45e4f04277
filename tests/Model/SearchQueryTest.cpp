// Search terms and the search query over title, notes, delegate name and
// location title, with the terms bound, never written into the SQL.

#include "Model/TaskContainerSupport.h"

#include "Model/SearchQuery.h"
#include "Model/SearchResultsContainer.h"

#include <vector>

namespace TaskModelTest {

namespace {

// The terms are copied into std::string before the adopted query is released, so the result does
// not depend on its lifetime.
std::vector<std::string> termsOf(const char* text)
{
    auto query = adopt(new SearchQuery(str(text).get()));
    std::vector<std::string> terms;
    for (ZFoundation::Object* term : *query->terms())
        terms.push_back(static_cast<ZFoundation::String*>(term)->utf8());
    return terms;
}

} // namespace

TEST(SearchQueryTerms, CutsLowerCasedTextAtWordsAndKeepsPunctuationButSeparators)
{
    using Terms = std::vector<std::string>;
    EXPECT_EQ(termsOf(""), Terms{});
    // Separators alone leave an empty list, not a list of empty terms.
    EXPECT_EQ(termsOf(" , . ,,  "), Terms{});
    EXPECT_EQ(termsOf("Milk, eggs."), (Terms{"milk", "eggs"}));
    // A repeated word stays in the list twice; nothing here removes duplicates.
    EXPECT_EQ(termsOf("MILK milk"), (Terms{"milk", "milk"}));
    EXPECT_EQ(termsOf("a - b"), (Terms{"a", "-", "b"}));
    // The apostrophe inside a word does not cut it, while "%" is cut from the digits before it.
    EXPECT_EQ(termsOf("O'Brien 100%"), (Terms{"o'brien", "100", "%"}));
    EXPECT_EQ(termsOf("Crème  Brûlée"), (Terms{"crème", "brûlée"}));
    auto query = adopt(new SearchQuery(str("Buy MILK").get()));
    EXPECT_EQ(query->text()->utf8(), "buy milk");
}

class SearchQueryTest : public TaskContainerFixture {
protected:
    void SetUp() override
    {
        TaskContainerFixture::SetUp();
        auto* anna = create<Delegate>(DataManager::delegateEntity());
        anna->setName(str("Anna Müller").get());
        auto* office = create<Location>(DataManager::locationEntity());
        office->setTitle(str("Head Office").get());
        task("Buy Milk");
        task("eggs")->setNotes(str("and milk, fresh").get());
        task("Café crème");
        task("cafe noir");
        task("call")->setDelegate(anna);
        task("print")->setLocation(office);
        task("quote")->setNotes(str("ask O'Brien about 100% of it").get());
        task("plain 100 percent");
        task("pros - cons");
        ASSERT_TRUE(commit());
        container = adopt((new SearchResultsContainer())->initWithDatabase(db()));
        ASSERT_NE(container, nullptr);
        // Until a search string is set the container is empty, although the tasks are already
        // committed.
        EXPECT_EQ(container->count(), 0u);
    }

    // The one container is used again for each search, so a result must also replace the rows of
    // the search before it.
    std::string search(const char* text)
    {
        container->setSearchString(str(text).get());
        return titles(container.get());
    }

    ObjPtr<SearchResultsContainer> container;
};

TEST_F(SearchQueryTest, FindsTasksHoldingEveryTermInAnyOfTheFourFields)
{
    struct Case {
        const char* text;
        const char* titles;
    } cases[] = {
        {"", ""},
        {" , . ", ""},
        {"MILK", "Buy Milk eggs"},
        {"milk, eggs", "eggs"},
        {"milk milk", "Buy Milk eggs"},
        {"cafe", "Café crème cafe noir"}, // unaccented term matches accented text
        {"café", "Café crème"},           // not the reverse
        {"CRÈME", "Café crème"},
        {"müller", "call"},
        {"office print", "print"},
        {"o'brien", "quote"},
        {"100%", "quote"}, // "%" is a term of its own, not a LIKE wildcard
        {"'", "quote"},
        {"a - b", ""},
        {"pros - cons", "pros - cons"},
        {"missing", ""},
    };
    // The terms of one search may match in different fields: "office print" takes "office" from
    // the location title and "print" from the task title. "100%" becomes "100" and "%", so "plain
    // 100 percent", which holds only the first, is left out.
    for (const Case& c : cases)
        EXPECT_EQ(search(c.text), c.titles) << "search: " << c.text;
}

TEST_F(SearchQueryTest, TermsNeverEnterTheSQLText)
{
    const char* hostile = "x') OR 1=1 -- %'";
    EXPECT_EQ(search(hostile), "");
    std::string sql = container->query()->utf8();
    EXPECT_EQ(sql.find("1=1"), std::string::npos);
    // No single quote at all may stand in the SQL, which rules out the quotes of the search text
    // as well as any quoted literal.
    EXPECT_EQ(sql.find('\''), std::string::npos);
    // A changed row is tested against the bound query too.
    EXPECT_EQ(search("milk"), "Buy Milk eggs");
    // Task 1 is "Buy Milk", the first one SetUp makes, so this depends on the order there. "eggs"
    // stays because its notes hold the word.
    pool()->taskWithID(1)->setTitle(str("Buy bread").get());
    ASSERT_TRUE(commit());
    EXPECT_EQ(titles(container.get()), "eggs");
}

} // namespace TaskModelTest
