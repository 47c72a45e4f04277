/*
 * Passes an already percent-encoded URL to the desktop; strict parsing leaves malformed text
 * uncorrected.
 */
#include "Platform/Kit/DesktopURLOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace Kit {

bool DesktopURLOpener::openURL(const std::string& url)
{
    return QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(url), QUrl::StrictMode));
}

} // namespace Kit
