#pragma once
// Map search over a Nominatim-style geocoding endpoint: the setting
// "MapSearchURL", else the public OpenStreetMap geocoder. Its usage policy
// asks for an identifying User-Agent and at most one request a second: a
// search waits for the second to pass, and a newer search replaces one
// still waiting. The text goes percent-encoded into the query; plain http
// is refused except to the loopback host; https checks certificates.
// Answers are untrusted: bounded in size and count, every field checked;
// a bad entry is skipped, a bad answer is a failure. A request that does
// not finish in `timeout` fails. The first failure since the last success
// is told on stderr. Main thread only; nothing here blocks.

#include "Model/Bridging/MapSearchProvider.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <map>

class QNetworkAccessManager;
class QNetworkReply;

class NominatimMapSearch : public QObject, public MapSearchProvider {
    Q_OBJECT
public:
    static constexpr const char* EndpointKey = "MapSearchURL";
    static constexpr const char* DefaultEndpoint = "https://nominatim.openstreetmap.org/search";
    static constexpr qint64 MaximumAnswerBytes = 512 * 1024;
    static constexpr int MaximumPlaces = 10;
    static constexpr int MinimumIntervalMs = 1000;

    // The endpoint of the setting, else the default.
    static QUrl configuredEndpoint();
    // Whether searches may be sent there: https, or http to the loopback host.
    static bool isAcceptableEndpoint(const QUrl& endpoint);
    // The request URL for a text (null URL for an unacceptable endpoint).
    static QUrl requestUrl(const QUrl& endpoint, const std::u16string& query);
    // The places of an answer; nullopt when it is not a list of places.
    static std::optional<std::vector<MapPlace>> parseAnswer(const QByteArray& body);

    explicit NominatimMapSearch(QUrl endpoint = configuredEndpoint(), int timeoutMs = 10000);
    ~NominatimMapSearch() override;

    Ticket start(const std::u16string& query, Completion completion) override;
    void cancel(Ticket ticket) override;
    // Requests sent so far (tests).
    int sentCount() const { return _sent; }

private:
    struct Search {
        std::u16string query;
        Completion completion;
        QNetworkReply* reply = nullptr;
    };

    void sendWaiting();
    void finished(Ticket ticket);
    void complete(Ticket ticket, std::optional<std::vector<MapPlace>> places, const QString& problem);

    QUrl _endpoint;
    int _timeoutMs;
    QNetworkAccessManager* _network;
    QTimer _waitTimer;
    QElapsedTimer _sinceLastRequest;
    Ticket _nextTicket = 1;
    Ticket _waiting = 0;
    std::map<Ticket, Search> _searches;
    bool _failureTold = false;
    int _sent = 0;
};
