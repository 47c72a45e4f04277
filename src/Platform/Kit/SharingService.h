#pragma once
// The ways this desktop offers to share text: a new e-mail message (through
// the desktop portal, or a "mailto:" address where no portal answers) and
// a copy to the clipboard. Each item is one text, for example a task as
// text; several items are shared as one text, a line between each.

#include "Foundation/FoundationClass.h"

#include <functional>
#include <string>
#include <vector>

namespace Kit {

class SharingService;

class SharingServiceDelegate {
public:
    virtual ~SharingServiceDelegate() = default;
    virtual void sharingServiceDidShareItems(SharingService*, const std::vector<std::u16string>&) {}
    virtual void sharingServiceDidFailToShareItems(SharingService*, const std::vector<std::u16string>&) {}
};

class SharingService : public ZFoundation::Object {
    ZF_CLASS(SharingService)
public:
    // Every service that can take the items, in menu order; none for no items.
    static std::vector<ZFoundation::ObjPtr<SharingService>> sharingServicesForItems(
        const std::vector<std::u16string>& items);

    // Composes a message and reports whether the mail program took it; by
    // default (and after an empty one) the desktop portal. Tests install their own.
    using EmailComposer = std::function<void(const std::u16string& subject, const std::u16string& body,
                                             std::function<void(bool)> done)>;
    static void setEmailComposer(EmailComposer composer);
    // "mailto:?subject=...&body=..." with each value percent-encoded.
    static std::string mailtoURL(const std::u16string& subject, const std::u16string& body);

    virtual std::u16string title() const = 0;
    virtual std::string identifier() const = 0;
    // Not kept alive.
    SharingServiceDelegate* delegate() const { return _delegate; }
    void setDelegate(SharingServiceDelegate* delegate) { _delegate = delegate; }
    virtual bool canPerformWithItems(const std::vector<std::u16string>& items) const { return !items.empty(); }
    // Tells the delegate how it went, at once or once the desktop answers.
    virtual void performWithItems(const std::vector<std::u16string>& items) = 0;

    // The items as one text.
    static std::u16string joinedText(const std::vector<std::u16string>& items);

protected:
    void reportResult(bool shared, const std::vector<std::u16string>& items);

private:
    SharingServiceDelegate* _delegate = nullptr;
};

// A new message with the items as its body; one item also gives the subject (its first line).
class EmailSharingService : public SharingService {
    ZF_CLASS(EmailSharingService)
public:
    std::u16string title() const override;
    std::string identifier() const override { return "email"; }
    void performWithItems(const std::vector<std::u16string>& items) override;
};

// The items as plain text on the clipboard.
class CopyTextSharingService : public SharingService {
    ZF_CLASS(CopyTextSharingService)
public:
    std::u16string title() const override;
    std::string identifier() const override { return "copy-text"; }
    void performWithItems(const std::vector<std::u16string>& items) override;
};

} // namespace Kit
