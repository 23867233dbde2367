// Time to load the custom reports from INI files of 1,000, 10,000 and
// 100,000 entries as the program writes them (entry numbers end at 32,767),
// into a plain list (the store's own time) and into the dialog's list
// widget; then the time to delete the first entry (the renumbering, its
// rewrite of the file and the load after it), over rounds that take the
// sizes in a rotated order, each result checked byte for byte. Prints
// tables; asserts nothing.
#include "custom/CustomSelection.h"
#include "custom/LinkList.h"
#include "custom/LinkListWidget.h"
#include "custom/LinkStore.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPair>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>

using namespace skyvane;

namespace {

QByteArray iniText(int entries)
{
    QByteArray text = "[bench]\r\nCurrentIndex= 0\r\n";
    for (int n = 1; n <= entries; ++n) {
        const QByteArray number = QByteArray::number(n);
        text += "Title" + number + "=Report number " + number + "\r\n";
        text += "Link" + number + "=gopher.example:7070/0/reports/" + number + "\r\n";
        text += "LinkType" + number + "= 1\r\n";
    }
    return text;
}

// The list as plain data, to tell the store's own time from the widget's.
class PlainList : public LinkList {
public:
    void clearItems() override { m_items.clear(); }
    void appendItem(const QString &text, int number) override { m_items.append({text, number}); }
    int itemCount() const override { return int(m_items.size()); }
    QString itemText(int position) const override { return m_items.at(position).first; }
    int itemNumber(int position) const override { return m_items.at(position).second; }
    int selectedPosition() const override { return m_selected; }
    void setSelectedPosition(int position) override
    {
        m_selected = position;
        if (m_handler)
            m_handler(position);
    }
    void setSelectionHandler(std::function<void(int)> handler) override { m_handler = std::move(handler); }

private:
    QList<QPair<QString, int>> m_items;
    int m_selected = -1;
    std::function<void(int)> m_handler;
};

struct Times {
    double wallMs;
    double cpuMs; // this process's processor time: what a loaded machine does not inflate
};

// The file after deleting the first entry: the entries up to the largest
// number move down one, types copied as read (without the blank), the
// last moved number emptied, the keys beyond it unchanged.
QByteArray iniTextAfterDelete(int entries)
{
    const int moved = std::min(entries, 32767);
    QByteArray text = "[bench]\r\nCurrentIndex= 0\r\n";
    for (int n = 1; n <= entries; ++n) {
        const QByteArray number = QByteArray::number(n);
        const QByteArray from = QByteArray::number(n < moved ? n + 1 : n);
        const bool emptied = n == moved;
        text += "Title" + number + "=" + (emptied ? "" : "Report number " + from) + "\r\n";
        text += "Link" + number + "=" + (emptied ? "" : "gopher.example:7070/0/reports/" + from) + "\r\n";
        text += "LinkType" + number + "=" + (emptied ? "" : n < moved ? "1" : " 1") + "\r\n";
    }
    return text;
}

// One LoadLinks into the list; listed: the items shown.
Times loadTime(const Platform &platform, LinkList &list, int &listed)
{
    customSelection() = CustomSelection{};
    LinkStore store(platform, list);
    const std::clock_t cpu = std::clock();
    QElapsedTimer timer;
    timer.start();
    store.LoadLinks();
    listed = list.itemCount();
    return {timer.nsecsElapsed() / 1e6, (std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC};
}

bool putFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One deletion of the first entry from a freshly written file, after a
// load as the dialog makes it; nothing when the result is not the
// expected file and list.
std::optional<Times> deleteTime(const Platform &platform, const QByteArray &before, const QByteArray &after,
                                int listedAfter)
{
    if (!putFile(platform.iniPath(), before))
        return std::nullopt;
    customSelection() = CustomSelection{};
    PlainList list;
    LinkStore store(platform, list);
    store.LoadLinks();
    const std::clock_t cpu = std::clock();
    QElapsedTimer timer;
    timer.start();
    const QString problem = store.DeleteLink(0);
    const Times times{timer.nsecsElapsed() / 1e6, (std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC};
    if (!problem.isEmpty() || list.itemCount() != listedAfter || fileBytes(platform.iniPath()) != after)
        return std::nullopt;
    return times;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

void printFigures(const char *label, const QList<double> &values)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    std::printf(" %s %8.1f (%.1f-%.1f)", label, median(values), *low, *high);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Platform platform;
    platform.programFolder = dir.path();
    platform.programBaseName = QStringLiteral("bench");

    std::printf("%8s %8s %7s %22s %22s\n", "entries", "file KB", "listed", "store ms (wall/cpu)",
                "with list ms (wall/cpu)");
    for (const int entries : {1000, 10000, 100000}) {
        QFile file(dir.filePath(QStringLiteral("bench.ini")));
        const QByteArray text = iniText(entries);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return 1;
        file.close();

        int listed = 0;
        PlainList plain;
        const Times store = loadTime(platform, plain, listed);
        LinkListWidget widget;
        const Times withList = loadTime(platform, widget, listed);
        std::printf("%8d %8lld %7d %13.1f / %6.1f %13.1f / %6.1f\n", entries,
                    static_cast<long long>(text.size() / 1024), listed, store.wallMs, store.cpuMs, withList.wallMs,
                    withList.cpuMs);
    }

    // Deleting the first entry, rounds rotating the order of the sizes.
    const QList<int> sizes{1000, 10000, 100000};
    const int rounds = 5;
    QList<QByteArray> before, after;
    for (const int entries : sizes) {
        before.append(iniText(entries));
        after.append(iniTextAfterDelete(entries));
    }
    QList<QList<double>> wall(sizes.size()), cpu(sizes.size());
    for (int round = 0; round < rounds; ++round) {
        for (qsizetype k = 0; k < sizes.size(); ++k) {
            const qsizetype i = (round + k) % sizes.size();
            const int listedAfter = std::min(sizes.at(i), 32767) - 1;
            const std::optional<Times> times = deleteTime(platform, before.at(i), after.at(i), listedAfter);
            if (!times) {
                std::fprintf(stderr, "delete from %d entries: wrong result\n", sizes.at(i));
                return 1;
            }
            wall[i].append(times->wallMs);
            cpu[i].append(times->cpuMs);
        }
    }
    std::printf("\ndelete the first entry, then load: median (min-max) of %d rounds\n", rounds);
    std::printf("%8s %8s %7s %25s %25s\n", "entries", "file KB", "listed", "wall ms", "cpu ms");
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        std::printf("%8d %8lld %7d", sizes.at(i), static_cast<long long>(before.at(i).size() / 1024),
                    std::min(sizes.at(i), 32767) - 1);
        printFigures("", wall.at(i));
        printFigures("", cpu.at(i));
        std::printf("\n");
    }
    return 0;
}
