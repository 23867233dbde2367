// Time to load the custom reports from INI files of 1,000, 10,000 and
// 100,000 entries as the program writes them (entry numbers end at 32,767),
// beside reading the file alone (the floor), into a plain list (the store's
// own time) and into the dialog's list widget; then the time to delete the
// first entry (the renumbering, its rewrite of the file and the load after
// it). At least five rounds (BENCH_ROUNDS), each taking the sizes and runs
// in an order turned by one, every result checked (the entries listed, the
// file byte for byte); each figure is the median (smallest..largest) in
// wall-clock and processor time. Prints tables; asserts nothing.
#include "BenchFigures.h"
#include "custom/CustomSelection.h"
#include "custom/LinkList.h"
#include "custom/LinkListWidget.h"
#include "custom/LinkStore.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QPair>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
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
    double cpuMs; // this thread's processor time: what a loaded machine does not inflate
};

// Times one piece of work, wall-clock and processor time.
template <typename F> Times timed(F work)
{
    const double cpu = bench::threadCpuMs();
    QElapsedTimer timer;
    timer.start();
    work();
    return {timer.nsecsElapsed() / 1e6, bench::threadCpuMs() - cpu};
}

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

// One loadLinks into the list, from a fresh custom selection; listed: the
// items it shows.
Times loadTime(const Platform &platform, LinkList &list, int &listed)
{
    CustomSelection selection;
    LinkStore store(platform, list, selection);
    const Times times = timed([&] { store.loadLinks(); });
    listed = list.itemCount();
    return times;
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
    CustomSelection selection;
    PlainList list;
    LinkStore store(platform, list, selection);
    store.loadLinks();
    QString problem;
    const Times times = timed([&] { problem = store.deleteLink(0); });
    if (!problem.isEmpty() || list.itemCount() != listedAfter || fileBytes(platform.iniPath()) != after)
        return std::nullopt;
    return times;
}

// The entries a list shows: the numbers end at 32,767.
int listedOf(int entries)
{
    return std::min(entries, 32767);
}

void printTimes(const QList<Times> &runs)
{
    QList<double> wall, cpu;
    for (const Times &t : runs) {
        wall << t.wallMs;
        cpu << t.cpuMs;
    }
    std::printf(" %26s %26s", qPrintable(bench::told(bench::spreadOf(wall))), qPrintable(bench::told(bench::spreadOf(cpu))));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QList<int> sizes{1000, 10000, 100000};
    const int rounds = std::max(5, qEnvironmentVariableIntValue("BENCH_ROUNDS"));
    // One INI file for each size, as the program writes them, each in a
    // program folder of its own (the section is named after the program).
    QList<Platform> platforms;
    QList<QByteArray> before, after;
    for (const int entries : sizes) {
        Platform platform;
        platform.programFolder = dir.filePath(QString::number(entries));
        platform.programBaseName = QStringLiteral("bench");
        if (!QDir().mkpath(platform.programFolder))
            return 1;
        before.append(iniText(entries));
        after.append(iniTextAfterDelete(entries));
        if (!putFile(platform.iniPath(), before.last()))
            return 1;
        platforms.append(platform);
    }

    // Loading: the file read alone (the floor), into a plain list (the
    // store's own time) and into the dialog's list widget; every run of
    // every size in each round, in an order turned by one each round.
    enum Load { ReadOnly, Store, Widget };
    const QList<Load> loads{ReadOnly, Store, Widget};
    QList<QPair<qsizetype, Load>> runs;
    for (qsizetype i = 0; i < sizes.size(); ++i)
        for (const Load load : loads)
            runs.append({i, load});
    QMap<QPair<qsizetype, Load>, QList<Times>> loadTimes;
    for (int round = 0; round < rounds; ++round) {
        for (const auto &[i, load] : bench::rotated(runs, round)) {
            int listed = listedOf(sizes.at(i));
            Times times{};
            if (load == ReadOnly) {
                QByteArray bytes;
                times = timed([&] { bytes = fileBytes(platforms.at(i).iniPath()); });
                if (bytes != before.at(i))
                    listed = -1;
            } else if (load == Store) {
                PlainList plain;
                times = loadTime(platforms.at(i), plain, listed);
            } else {
                LinkListWidget widget;
                times = loadTime(platforms.at(i), widget, listed);
            }
            if (listed != listedOf(sizes.at(i))) {
                std::fprintf(stderr, "load of %d entries: wrong result\n", sizes.at(i));
                return 1;
            }
            loadTimes[{i, load}].append(times);
        }
    }
    std::printf("load the custom reports: median (min..max) of %d rounds, sizes and runs in a turned order\n", rounds);
    std::printf("%8s %8s %7s %-10s %26s %26s\n", "entries", "file KB", "listed", "run", "wall ms", "cpu ms");
    const char *loadNames[] = {"file read", "store", "with list"};
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        for (const Load load : loads) {
            std::printf("%8d %8lld %7d %-10s", sizes.at(i), static_cast<long long>(before.at(i).size() / 1024),
                        listedOf(sizes.at(i)), loadNames[load]);
            printTimes(loadTimes.value({i, load}));
            std::printf("\n");
        }
    }

    // Deleting the first entry, rounds rotating the order of the sizes.
    QList<QList<Times>> deleteTimes(sizes.size());
    const QList<qsizetype> order{0, 1, 2};
    for (int round = 0; round < rounds; ++round) {
        for (const qsizetype i : bench::rotated(order, round)) {
            const int listedAfter = listedOf(sizes.at(i)) - 1;
            const std::optional<Times> times = deleteTime(platforms.at(i), before.at(i), after.at(i), listedAfter);
            if (!times) {
                std::fprintf(stderr, "delete from %d entries: wrong result\n", sizes.at(i));
                return 1;
            }
            deleteTimes[i].append(*times);
        }
    }
    std::printf("\ndelete the first entry, then load: median (min..max) of %d rounds\n", rounds);
    std::printf("%8s %8s %7s %26s %26s\n", "entries", "file KB", "listed", "wall ms", "cpu ms");
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        std::printf("%8d %8lld %7d", sizes.at(i), static_cast<long long>(before.at(i).size() / 1024),
                    listedOf(sizes.at(i)) - 1);
        printTimes(deleteTimes.at(i));
        std::printf("\n");
    }
    return 0;
}
