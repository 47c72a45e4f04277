// E-mail goes to the desktop portal first; where none answers, the
// "mailto:" address goes to the desktop's URL handler with every value
// percent-encoded, so a title holding "&" or "?" cannot add fields.

#include "Platform/Kit/SharingService.h"

#include "Foundation/LocalizedString.h"
#include "Foundation/String.h"
#include "Foundation/StringExtensions.h"
#include "Platform/Core/UnicodeText.h"
#include "Platform/Kit/Workspace.h"
#include "Platform/Services/PortalEmail.h"

#include <QClipboard>
#include <QGuiApplication>

namespace Kit {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

ZF_DEFINE_ABSTRACT_ROOT_CLASS(SharingService)
ZF_DEFINE_CLASS(EmailSharingService, SharingService)
ZF_DEFINE_CLASS(CopyTextSharingService, SharingService)

namespace {

std::u16string localizedText(const char* key)
{
    // A null result becomes an empty title, so callers need no null check.
    auto string = adopt(ZFoundation::localizedStringForCString(key));
    return string ? string->text() : std::u16string();
}

void composeThroughPortal(const std::u16string& subject, const std::u16string& body, std::function<void(bool)> done)
{
    PortalEmail::compose(subject, body, std::move(done));
}

SharingService::EmailComposer& emailComposer()
{
    // One composer serves all e-mail services; it starts as the portal and stays until
    // setEmailComposer replaces it.
    static SharingService::EmailComposer composer = composeThroughPortal;
    return composer;
}

} // namespace

std::vector<ObjPtr<SharingService>> SharingService::sharingServicesForItems(const std::vector<std::u16string>& items)
{
    std::vector<ObjPtr<SharingService>> services;
    if (items.empty())
        return services;
    services.push_back(adopt<SharingService>(new EmailSharingService()));
    services.push_back(adopt<SharingService>(new CopyTextSharingService()));
    return services;
}

void SharingService::setEmailComposer(EmailComposer composer)
{
    // An empty composer puts the portal back, so performWithItems can call the stored function
    // without testing it.
    emailComposer() = composer ? std::move(composer) : composeThroughPortal;
}

std::string SharingService::mailtoURL(const std::u16string& subject, const std::u16string& body)
{
    std::string url = "mailto:?";
    // An empty subject leaves its field out altogether. Subject "A&B" with body "x" gives
    // "mailto:?subject=A%26B&body=x".
    if (!subject.empty())
        url += "subject=" + Platform::utf16ToUTF8(ZFoundation::zx_stringByEscapingAsHTTPParameter(subject)) + "&";
    url += "body=" + Platform::utf16ToUTF8(ZFoundation::zx_stringByEscapingAsHTTPParameter(body));
    return url;
}

std::u16string SharingService::joinedText(const std::vector<std::u16string>& items)
{
    std::u16string text;
    // The separator goes before every item but the first, so "a" and "b" give "a\nb" with no line
    // break at the end.
    for (size_t i = 0; i < items.size(); ++i)
        text += (i ? u"\n" : u"") + items[i];
    return text;
}

void SharingService::reportResult(bool shared, const std::vector<std::u16string>& items)
{
    // The delegate is read when the result arrives, which for e-mail can be after performWithItems
    // has returned; clearing it before then drops the report.
    if (!_delegate)
        return;
    if (shared)
        _delegate->sharingServiceDidShareItems(this, items);
    else
        _delegate->sharingServiceDidFailToShareItems(this, items);
}

std::u16string EmailSharingService::title() const { return localizedText("SharingServiceEmail"); }

void EmailSharingService::performWithItems(const std::vector<std::u16string>& items)
{
    if (!canPerformWithItems(items)) {
        reportResult(false, items);
        return;
    }
    std::u16string subject;
    // Without a line break find() gives npos and substr() takes the whole text. With several items
    // the subject stays empty.
    if (items.size() == 1)
        subject = ZFoundation::zx_singleLineString(items[0].substr(0, items[0].find(u'\n')));
    std::u16string body = joinedText(items);
    // The callback holds this reference, so the service still exists when the answer comes later.
    ObjPtr<EmailSharingService> self(this);
    // Texts are captured by value because the caller's items may be gone by then. A failed
    // composer leads to the "mailto:" address, and the delegate hears only the final outcome.
    emailComposer()(subject, body, [self, subject, body, items](bool composed) {
        if (!composed)
            composed = Workspace::shared().openURL(mailtoURL(subject, body));
        self->reportResult(composed, items);
    });
}

std::u16string CopyTextSharingService::title() const { return localizedText("SharingServiceCopyText"); }

void CopyTextSharingService::performWithItems(const std::vector<std::u16string>& items)
{
    // With no items the clipboard keeps what it had and the delegate hears of a failure.
    bool copied = canPerformWithItems(items);
    if (copied)
        QGuiApplication::clipboard()->setText(QString::fromStdU16String(joinedText(items)));
    reportResult(copied, items);
}

} // namespace Kit
