// Time to load the custom reports from INI files of 1,000, 10,000 and
// 100,000 entries as the program writes them (entry numbers end at 32,767),
// into a plain list (the store's own time) and into the dialog's list
// widget. Prints a table; asserts nothing.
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

#include <cstdio>
#include <ctime>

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
    return 0;
}
