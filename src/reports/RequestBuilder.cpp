#include "RequestBuilder.h"

#include "Catalogue.h"
#include "OneLine.h"
#include "StormYear.h"

namespace skyvane {

namespace {

using catalogue::TrackingKind;

const char mustEnterName[] = "Must Enter Hurricane Name!";
const char nameNotAFile[] = "Hurricane Name cannot be used as a file name!";
const char nameNotLatin1[] = "Hurricane Name can hold only Latin-1 characters!";
const char yearNotLatin1[] = "Storm Year can hold only Latin-1 characters!";
const char stateNotLatin1[] = "State can hold only Latin-1 characters!";
const char cityNotLatin1[] = "City can hold only Latin-1 characters!";
const char noTrackServer[] = "Track-Data needs a track server: set one in Options > Servers";
constexpr qsizetype stormFileStemLength = 8;

enum Tab { weatherTab = 0, severeTab, hurricaneTab, trackingTab, customTab };

// The window's choices as a request takes them: each box's text up to its
// first CR, LF or NUL, so the request stays one line whatever the boxes or
// the settings store held.
class RequestChoices : public Choices {
public:
    explicit RequestChoices(const Choices &window) : m_window(window) {}
    int currentTab() const override { return m_window.currentTab(); }
    QString reportText(int index) const override { return requestLine(m_window.reportText(index)); }
    QString state() const override { return requestLine(m_window.state()); }
    QString city() const override { return requestLine(m_window.city()); }
    QString hurricaneName() const override { return requestLine(m_window.hurricaneName()); }
    QString stormYear() const override { return requestLine(m_window.stormYear()); }
    CustomChoice customReport() const override { return m_window.customReport(); }

private:
    const Choices &m_window;
};

void refuse(Request &request, const char *reason, ChoiceBox box = ChoiceBox::HurricaneName)
{
    request.refused = true;
    request.refusal = QString::fromLatin1(reason);
    request.statusText = request.refusal;
    request.refusedBox = box;
}

// Capitals for the track server's path, one character for one, so the text
// stays 8-bit: a letter whose capital lies outside Latin-1 is kept as typed.
QString toCapitals(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        const QChar upper = c.toUpper();
        if (upper.unicode() <= 0xff)
            c = upper;
    }
    return result;
}

// The storm file is created in the program's folder from typed text, so the
// stem must name a file there and nothing else: a control character (a NUL
// ends the name the system sees) counts as much as a separator.
bool isSafeFileStem(const QString &stem)
{
    return !stem.contains(QLatin1Char('/')) && !stem.contains(QLatin1Char('\\'))
        && stem != QLatin1String(".") && stem != QLatin1String("..") && !holdsControl(stem);
}

void weatherReport(const Choices &choices, Request &request)
{
    const QString report = choices.reportText(1);
    const QString state = choices.state();
    const QString city = choices.city();
    // The request is 8-bit: a text it cannot carry is not sent.
    if (!isLatin1(state)) {
        refuse(request, stateNotLatin1, ChoiceBox::State);
        return;
    }
    if (!isLatin1(city)) {
        refuse(request, cityNotLatin1, ChoiceBox::City);
        return;
    }
    // A report text ending in a blank (every listed one does) names the city.
    const QString cityPart = report.endsWith(QLatin1Char(' '))
        ? QLatin1Char('(') + city + QLatin1Char(')')
        : QString();
    const QString label = report + QStringLiteral(" for ") + state + QLatin1Char(' ') + cityPart;
    request.headerLine = label;
    request.statusText = label;
    request.requestText = catalogue::cityForecastSelector(state, city).toLatin1();
}

void tableReport(const std::optional<QString> &selector, Request &request)
{
    if (selector)
        request.requestText = selector->toLatin1();
}

// rawName: the name box's text before it was cut to one line, whose first
// characters name the storm file.
void trackingReport(const Choices &choices, const QString &rawName, const Servers &servers, Request &request)
{
    const QString kindText = choices.reportText(4);
    const std::optional<TrackingKind> kind = catalogue::trackingKind(kindText);
    if (!kind)
        return;

    const QString name = choices.hurricaneName();
    if (!isValidHurricaneName(name)) {
        refuse(request, mustEnterName);
        return;
    }
    // The request is 8-bit: a name it cannot carry is not sent.
    if (!isLatin1(name)) {
        refuse(request, nameNotLatin1);
        return;
    }

    const QString label = kindText + QStringLiteral(" for ") + name;
    request.headerLine = label;
    request.statusText = label;

    if (*kind == TrackingKind::Advisory) {
        request.requestText =
            (QStringLiteral("0/Hurricane Advisories and Images/") + name + QStringLiteral("_advisory"))
                .toLatin1();
        return;
    }

    if (!servers.trackNamed()) {
        request.headerLine = kindText;
        refuse(request, noTrackServer);
        return;
    }
    const QString year = choices.stormYear();
    if (!isLatin1(year)) {
        request.headerLine = kindText;
        refuse(request, yearNotLatin1, ChoiceBox::StormYear);
        return;
    }
    if (*kind == TrackingKind::TrackDataForStorm) {
        const QString stem = name.left(stormFileStemLength);
        if (!isSafeFileStem(rawName.left(stormFileStemLength))) {
            request.headerLine = kindText;
            refuse(request, nameNotAFile);
            return;
        }
        request.stormFile = true;
        request.fileName = stem + QStringLiteral(".dat");
        request.stormName = name;
        request.stormYearText = year;
    } else {
        request.trackText = true;
    }
    request.requestText = (QStringLiteral("GET /maps/hurricane/") + trackPathYear(year) + QLatin1Char('/')
                           + toCapitals(name) + QStringLiteral("/track.dat"))
                              .toLatin1();
}

} // namespace

bool isValidHurricaneName(const QString &hurricaneName)
{
    return hurricaneName != QLatin1String(hurricaneNamePlaceholder);
}

Request buildRequest(const Choices &window, const Servers &servers)
{
    const RequestChoices choices(window);
    const int tab = choices.currentTab();
    Request request;
    request.headerLine = choices.reportText(tab + 1);
    request.statusText = request.headerLine;

    switch (tab) {
    case weatherTab:
        weatherReport(choices, request);
        break;
    case severeTab:
        tableReport(catalogue::severeSelector(choices.reportText(2)), request);
        break;
    case hurricaneTab:
        tableReport(catalogue::hurricaneSelector(choices.reportText(3)), request);
        break;
    case trackingTab:
        trackingReport(choices, window.hurricaneName(), servers, request);
        break;
    case customTab:
        customRequestStep(choices, request);
        break;
    default:
        break;
    }

    if (request.refused)
        return request;
    if (request.trackText || request.stormFile)
        request.endpoint = servers.track;
    else if (!request.customRequest)
        request.endpoint = servers.gopher;
    return request;
}

} // namespace skyvane
