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

// Milliseconds for one LoadLinks into the list; listed: the items shown.
double loadTime(const Platform &platform, LinkList &list, int &listed)
{
    customSelection() = CustomSelection{};
    LinkStore store(platform, list);
    QElapsedTimer timer;
    timer.start();
    store.LoadLinks();
    listed = list.itemCount();
    return timer.nsecsElapsed() / 1e6;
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

    std::printf("%8s %8s %7s %14s %14s %16s\n", "entries", "file KB", "listed", "store ms", "with list ms",
                "list ms/1000");
    for (const int entries : {1000, 10000, 100000}) {
        QFile file(dir.filePath(QStringLiteral("bench.ini")));
        const QByteArray text = iniText(entries);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return 1;
        file.close();

        int listed = 0;
        PlainList plain;
        const double storeMs = loadTime(platform, plain, listed);
        LinkListWidget widget;
        const double widgetMs = loadTime(platform, widget, listed);
        std::printf("%8d %8lld %7d %14.1f %14.1f %16.2f\n", entries, static_cast<long long>(text.size() / 1024),
                    listed, storeMs, widgetMs, widgetMs * 1000.0 / listed);
    }
    return 0;
}
