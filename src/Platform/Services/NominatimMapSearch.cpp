/*
 * Searches places by text on a Nominatim server, one request per search. A started search waits
 * until the minimum interval since the last request has passed, and a newer text takes the place
 * of the one waiting. The table of searches, keyed by ticket, ties the steps together: start()
 * adds an entry, sendWaiting() gives it a reply, and finished() parses the body and hands it to
 * complete(). Each step looks the ticket up again, so a search cancelled in between ends quietly.
 */
#include "Platform/Services/NominatimMapSearch.h"

#include "Model/Bridging/LocationSource.h"
#include "Platform/Core/UserDefaults.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int MaximumTextLength = 512;

// Anything but a string gives empty text, and long strings are cut, so a strange answer cannot put
// huge names into a place.
std::u16string textOf(const QJsonValue& value)
{
    if (!value.isString())
        return {};
    QString text = value.toString().left(MaximumTextLength);
    return text.toStdU16String();
}

// Nominatim sends numbers as strings; both are taken, anything else is not.
std::optional<double> numberOf(const QJsonValue& value)
{
    if (value.isDouble())
        return value.toDouble();
    if (!value.isString())
        return std::nullopt;
    bool ok = false;
    double number = value.toString().toDouble(&ok);
    // The conversion also accepts "nan" and "inf", so being finite is checked separately.
    return ok && std::isfinite(number) ? std::optional(number) : std::nullopt;
}

bool isCoordinate(double latitude, double longitude)
{
    return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180;
}

// Half the longer side of the bounding box [south, north, west, east].
double radiusOf(const QJsonValue& box, Coordinate centre)
{
    // A value that is no array becomes an empty one and gives radius 0, as does a side that is
    // missing or out of range.
    QJsonArray sides = box.toArray();
    if (sides.size() != 4)
        return 0;
    std::optional<double> south = numberOf(sides[0]), north = numberOf(sides[1]), west = numberOf(sides[2]),
                          east = numberOf(sides[3]);
    if (!south || !north || !west || !east || !isCoordinate(*south, *west) || !isCoordinate(*north, *east))
        return 0;
    // Height is measured along the centre's meridian and width along its parallel. A box 4000 high
    // and 10000 wide gives a radius of 5000.
    double height = distanceBetween({*south, centre.longitude}, {*north, centre.longitude});
    double width = distanceBetween({centre.latitude, *west}, {centre.latitude, *east});
    return std::max(height, width) / 2;
}

// The order of the keys is the preference: a town is used when there is no city, and empty values
// are passed over.
std::u16string firstOf(const QJsonObject& address, std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
        if (std::u16string text = textOf(address.value(QLatin1String(key))); !text.empty())
            return text;
    return {};
}

std::optional<MapPlace> placeOf(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    QJsonObject entry = value.toObject();
    std::optional<double> latitude = numberOf(entry.value(QLatin1String("lat")));
    std::optional<double> longitude = numberOf(entry.value(QLatin1String("lon")));
    // A place without a valid coordinate is dropped; the other fields may be missing.
    if (!latitude || !longitude || !isCoordinate(*latitude, *longitude))
        return std::nullopt;
    MapPlace place;
    place.coordinate = {*latitude, *longitude};
    place.name = textOf(entry.value(QLatin1String("name")));
    std::u16string display = textOf(entry.value(QLatin1String("display_name")));
    if (place.name.empty())
        place.name = display.substr(0, display.find(u','));
    place.radius = radiusOf(entry.value(QLatin1String("boundingbox")), place.coordinate);
    QJsonObject address = entry.value(QLatin1String("address")).toObject();
    place.locality = firstOf(address, {"city", "town", "village", "hamlet", "suburb"});
    place.administrativeArea = firstOf(address, {"state", "county", "region"});
    place.country = firstOf(address, {"country"});
    return place;
}

} // namespace

// An unset and an empty setting both mean the default. The address is not judged here;
// requestUrl() does that.
QUrl NominatimMapSearch::configuredEndpoint()
{
    std::optional<std::string> setting = Platform::UserDefaults::standard().stringForKey(EndpointKey);
    return QUrl(QString::fromStdString(setting && !setting->empty() ? *setting : DefaultEndpoint));
}

bool NominatimMapSearch::isAcceptableEndpoint(const QUrl& endpoint)
{
    if (!endpoint.isValid() || endpoint.host().isEmpty())
        return false;
    if (endpoint.scheme() == QLatin1String("https"))
        return true;
    // Plain http is accepted just for a literal loopback address. A host name is not resolved
    // here, so it does not count as one.
    return endpoint.scheme() == QLatin1String("http") && QHostAddress(endpoint.host()).isLoopback();
}

// Answers an empty URL for an unacceptable endpoint, which sendWaiting() turns into a failed
// search.
QUrl NominatimMapSearch::requestUrl(const QUrl& endpoint, const std::u16string& query)
{
    if (!isAcceptableEndpoint(endpoint))
        return {};
    QUrl url = endpoint;
    // Encoded so that the text stays one parameter: "a&b" becomes "a%26b".
    QByteArray text = QUrl::toPercentEncoding(QString::fromStdU16String(query));
    // The text goes in last, because the "%20" of an encoded space would be taken for a marker by
    // a following arg(). Setting the query replaces one the endpoint had.
    url.setQuery(QStringLiteral("format=jsonv2&addressdetails=1&limit=%1&q=%2")
                     .arg(MaximumPlaces)
                     .arg(QString::fromLatin1(text)),
                 QUrl::StrictMode);
    url.setFragment({});
    return url;
}

// No value means the answer is unusable; an empty list is a good answer without places.
std::optional<std::vector<MapPlace>> NominatimMapSearch::parseAnswer(const QByteArray& body)
{
    if (body.size() > MaximumAnswerBytes)
        return std::nullopt;
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    std::vector<MapPlace> places;
    for (const QJsonValue& value : document.array()) {
        // One bad entry is skipped and does not spoil the rest.
        if (std::optional<MapPlace> place = placeOf(value))
            places.push_back(std::move(*place));
        // The limit is kept here too, in case the server sends more than was asked for.
        if (places.size() >= size_t(MaximumPlaces))
            break;
    }
    return places;
}

NominatimMapSearch::NominatimMapSearch(QUrl endpoint, int timeoutMs)
    : _endpoint(std::move(endpoint)), _timeoutMs(timeoutMs), _network(new QNetworkAccessManager(this))
{
    _waitTimer.setSingleShot(true);
    connect(&_waitTimer, &QTimer::timeout, this, [this] { sendWaiting(); });
}

NominatimMapSearch::~NominatimMapSearch()
{
    for (auto& [ticket, search] : _searches)
        if (search.reply) {
            // Disconnected first, since abort() emits finished, which would otherwise run
            // finished() during destruction. The completions of open searches are not called.
            search.reply->disconnect(this);
            search.reply->abort();
            search.reply->deleteLater();
        }
}

// Returns before anything is sent, even when no wait is needed, so the caller has its ticket
// before the completion can run.
MapSearchProvider::Ticket NominatimMapSearch::start(const std::u16string& query, Completion completion)
{
    Ticket ticket = _nextTicket++;
    _searches[ticket] = {query, std::move(completion), nullptr};
    // A newer text replaces the one still waiting for its turn.
    if (_waiting)
        _searches.erase(std::exchange(_waiting, 0));
    _waiting = ticket;
    // Before the first request the full interval counts as passed, giving a wait of 0. If 300 ms
    // have passed since the last one, the wait is the interval less 300 ms.
    qint64 since = _sinceLastRequest.isValid() ? _sinceLastRequest.elapsed() : MinimumIntervalMs;
    _waitTimer.start(int(std::max<qint64>(0, MinimumIntervalMs - since)));
    return ticket;
}

// The completion is not called. A ticket that is unknown or already finished is ignored.
void NominatimMapSearch::cancel(Ticket ticket)
{
    auto it = _searches.find(ticket);
    if (it == _searches.end())
        return;
    // The timer may keep running; sendWaiting() then finds no ticket and returns.
    if (ticket == _waiting)
        _waiting = 0;
    if (QNetworkReply* reply = it->second.reply) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    _searches.erase(it);
}

void NominatimMapSearch::sendWaiting()
{
    Ticket ticket = std::exchange(_waiting, 0);
    auto it = _searches.find(ticket);
    if (it == _searches.end())
        return;
    QUrl url = requestUrl(_endpoint, it->second.query);
    if (url.isEmpty()) {
        // Queued, so the failure reaches the caller from the event loop like other results. The
        // search can still be cancelled until then.
        QMetaObject::invokeMethod(
            this, [this, ticket] { complete(ticket, std::nullopt, QStringLiteral("the endpoint is not https")); },
            Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Quillory/%1 (desktop task manager)").arg(QLatin1String(QUILLORY_VERSION)));
    request.setRawHeader("Accept", "application/json");
    request.setTransferTimeout(_timeoutMs);
    // Follows redirects, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = _network->get(request);
    it->second.reply = reply;
    _sinceLastRequest.start();
    ++_sent;
    // Stops an oversized answer while it is still arriving. The abort ends in finished() as an
    // error, so the search still completes.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        if (received > MaximumAnswerBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, ticket] { finished(ticket); });
}

void NominatimMapSearch::finished(Ticket ticket)
{
    auto it = _searches.find(ticket);
    if (it == _searches.end())
        return;
    QNetworkReply* reply = it->second.reply;
    reply->deleteLater();
    // Cleared because the reply is now due for deletion, and cancel() and the destructor act on a
    // reply that is set.
    it->second.reply = nullptr;
    if (reply->error() != QNetworkReply::NoError) {
        complete(ticket, std::nullopt, reply->errorString());
        return;
    }
    // One byte more than allowed is enough for parseAnswer() to recognise an answer that is too
    // long.
    QByteArray body = reply->read(MaximumAnswerBytes + 1);
    std::optional<std::vector<MapPlace>> places = parseAnswer(body);
    complete(ticket, std::move(places), places ? QString() : QStringLiteral("the answer is not a list of places"));
}

void NominatimMapSearch::complete(Ticket ticket, std::optional<std::vector<MapPlace>> places, const QString& problem)
{
    auto it = _searches.find(ticket);
    if (it == _searches.end())
        return;
    // The completion is taken out and the entry erased before it is called, since it may start or
    // cancel searches and so change the table.
    Completion completion = std::move(it->second.completion);
    _searches.erase(it);
    // A run of failures is printed once; the next success allows a new message. The caller is told
    // of each failure by the missing value.
    if (!places && !_failureTold) {
        _failureTold = true;
        std::fprintf(stderr, "quillory: map search failed: %s\n", problem.toLocal8Bit().constData());
    } else if (places) {
        _failureTold = false;
    }
    if (completion)
        completion(std::move(places));
}
