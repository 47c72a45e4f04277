/*
 * Tests how the Share menu item gets its submenu of services and what those services do with the
 * selected texts. Each test builds a share item, lets updateShareMenuItem fill its submenu for a
 * selection, and then inspects the items or performs the service found by its identifier. Results
 * arrive at recorders: an opener collects the addresses, a delegate logs the outcome, and the
 * email composer is a lambda that answers as the test wants. The opener and the composer are set
 * on shared platform objects, so the fixture takes them out again after each test.
 */
#include "Components/MainWindow/SharingServicesController.h"

#include "support/AppShellSupport.h"

#include "Actions/ActionSelectors.h"
#include "Platform/Kit/Menu.h"
#include "Platform/Kit/MenuItem.h"
#include "Platform/Kit/Workspace.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// Stands in for the desktop's opener: it keeps the address and answers true, so the caller takes
// it as opened while no mail program starts.
struct RecordingURLOpener : Kit::URLOpener {
    std::vector<std::string> opened;
    bool openURL(const std::string& url) override
    {
        opened.push_back(url);
        return true;
    }
};

// Both outcomes go into one log together with the service's identifier. Comparing the whole log
// thus checks which callback came, for which service, and that it came once.
struct RecordingShareDelegate : Kit::SharingServiceDelegate {
    std::vector<std::string> log;
    void sharingServiceDidShareItems(Kit::SharingService* s, const std::vector<std::u16string>&) override
    {
        log.push_back("shared " + s->identifier());
    }
    void sharingServiceDidFailToShareItems(Kit::SharingService* s, const std::vector<std::u16string>&) override
    {
        log.push_back("failed " + s->identifier());
    }
};

class ShareMenuTest : public AppShellTest::FreshUserFixture {
protected:
    void SetUp() override
    {
        FreshUserFixture::SetUp();
        Kit::Workspace::shared().setURLOpener(&opener);
    }
    void TearDown() override
    {
        // The opener is a member of this fixture, and a composer may hold references to a test's
        // local variables. Neither may stay registered once the test is over.
        Kit::Workspace::shared().setURLOpener(nullptr);
        Kit::SharingService::setEmailComposer(nullptr);
        FreshUserFixture::TearDown();
    }
    // Finds the first item of the submenu whose service has the identifier, or returns null. The
    // submenu must have been built by updateShareMenuItem before.
    Kit::SharingService* service(Kit::MenuItem* share, const std::string& identifier)
    {
        for (const auto& item : share->submenu()->items())
            if (Kit::SharingService* s = SharingServicesController::serviceOfItem(item.get()); s && s->identifier() == identifier)
                return s;
        return nullptr;
    }

    RecordingURLOpener opener;
    RecordingShareDelegate delegate;
};

} // namespace

TEST_F(ShareMenuTest, TheSubmenuListsTheServicesForTheSelectionAndIsRebuiltAtEachValidation)
{
    auto share = adopt(new Kit::MenuItem(u"", ActionSelectors::share()));
    struct Case {
        const char* name;
        std::vector<std::u16string> items;
        bool enabled;
        std::vector<std::u16string> titles;
    };
    // The cases run in order on the same share item. The last one repeats the empty selection
    // after two tasks, which shows that the earlier services do not linger in the submenu.
    const Case cases[] = {
        {"nothing selected", {}, false, {}},
        {"one task", {u"Buy milk"}, true, {u"Email", u"Copy as Text"}},
        {"two tasks", {u"Buy milk", u"Call Ann"}, true, {u"Email", u"Copy as Text"}},
        {"nothing selected again", {}, false, {}},
    };
    Kit::Menu* previous = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SharingServicesController::updateShareMenuItem(share.get(), c.items, &delegate), c.enabled);
        EXPECT_EQ(share->title(), u"Share");
        ASSERT_TRUE(share->submenu());
        // The former submenu is compared by address and never dereferenced, because the rebuild
        // may have released it.
        EXPECT_NE(share->submenu(), previous);
        previous = share->submenu();
        std::vector<std::u16string> titles;
        for (const auto& item : share->submenu()->items()) {
            titles.push_back(item->title());
            // The service items carry the same action as the share item itself, so validation can
            // pass them to the same function. The block after the loop covers that case.
            EXPECT_EQ(item->action(), ActionSelectors::share());
            EXPECT_EQ(SharingServicesController::serviceOfItem(item.get())->delegate(), &delegate);
        }
        EXPECT_EQ(titles, c.titles);
    }

    // A service item of the submenu is left as it is.
    SharingServicesController::updateShareMenuItem(share.get(), {u"Buy milk"}, &delegate);
    Kit::Menu* submenu = share->submenu();
    Kit::MenuItem* email = submenu->itemAtIndex(0);
    // With an empty selection the share item would come back disabled, as in the table above. The
    // email item comes back enabled, so it was not treated as the share item.
    EXPECT_TRUE(SharingServicesController::updateShareMenuItem(email, {}, nullptr));
    EXPECT_EQ(email->title(), u"Email");
    EXPECT_EQ(share->submenu(), submenu);
    EXPECT_FALSE(email->hasSubmenu());
}

TEST_F(ShareMenuTest, EmailGoesToThePortalAndWithoutOneToAnEncodedMailtoAddress)
{
    std::vector<std::pair<std::u16string, std::u16string>> composed;
    bool portalAnswers = true;
    // The composer answers at once through done. It captures portalAnswers by reference, so
    // changing the flag later turns the same composer into one that fails.
    Kit::SharingService::setEmailComposer(
        [&](const std::u16string& subject, const std::u16string& body, std::function<void(bool)> done) {
            composed.emplace_back(subject, body);
            done(portalAnswers);
        });
    auto share = adopt(new Kit::MenuItem(u"", ActionSelectors::share()));

    SharingServicesController::updateShareMenuItem(share.get(), {u"Milk & eggs?\nfrom the shop"}, &delegate);
    service(share.get(), "email")->performWithItems({u"Milk & eggs?\nfrom the shop"});
    ASSERT_EQ(composed.size(), 1u);
    // The subject is the first line of the single item: the text up to the line break, while the
    // body keeps both lines.
    EXPECT_EQ(composed[0].first, u"Milk & eggs?");
    EXPECT_EQ(composed[0].second, u"Milk & eggs?\nfrom the shop");
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_EQ(delegate.log, std::vector<std::string>{"shared email"});

    // No portal: the mail program gets the address, every value encoded.
    portalAnswers = false;
    delegate.log.clear();
    SharingServicesController::updateShareMenuItem(share.get(), {u"a&b=c", u"d+e"}, &delegate);
    service(share.get(), "email")->performWithItems({u"a&b=c", u"d+e"});
    ASSERT_EQ(opener.opened.size(), 1u);
    // The items are joined by a line break and then encoded: & becomes %26, = becomes %3D, the
    // break %0A and + becomes %2B. The address has no subject part, in line with the empty subject
    // that two items give.
    EXPECT_EQ(opener.opened[0], "mailto:?body=a%26b%3Dc%0Ad%2Be");
    // The first request had a subject, so an empty one at the end shows that the composer was
    // asked again before the address was opened.
    EXPECT_EQ(composed.back().first, u"");
    // The composer answered false but the opener answered true, and the delegate hears of a
    // success.
    EXPECT_EQ(delegate.log, std::vector<std::string>{"shared email"});
}

TEST_F(ShareMenuTest, CopyAsTextPutsTheItemsOnTheClipboardALineEach)
{
    auto share = adopt(new Kit::MenuItem(u"", ActionSelectors::share()));
    SharingServicesController::updateShareMenuItem(share.get(), {u"Buy milk", u"Call Ann"}, &delegate);
    // Known text is put there first, so that a match afterwards can only come from the service.
    QGuiApplication::clipboard()->setText("before");
    service(share.get(), "copy-text")->performWithItems({u"Buy milk", u"Call Ann"});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Buy milk\nCall Ann"));
    EXPECT_EQ(delegate.log, std::vector<std::string>{"shared copy-text"});
}
