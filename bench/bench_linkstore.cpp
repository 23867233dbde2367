// Time to load the custom reports from INI files of 1,000, 10,000 and
// 100,000 entries as the program writes them, into the dialog's list.
// Prints a table; asserts nothing.
#include "custom/CustomSelection.h"
#include "custom/LinkListWidget.h"
#include "custom/LinkStore.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Platform platform;
    platform.programFolder = dir.path();
    platform.programBaseName = QStringLiteral("bench");

    std::printf("%10s %10s %8s %12s %12s\n", "entries", "file KB", "listed", "LoadLinks ms", "ms/1000 listed");
    for (const int entries : {1000, 10000, 100000}) {
        QFile file(dir.filePath(QStringLiteral("bench.ini")));
        const QByteArray text = iniText(entries);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return 1;
        file.close();

        customSelection() = CustomSelection{};
        LinkListWidget list;
        LinkStore store(platform, list);
        QElapsedTimer timer;
        timer.start();
        store.LoadLinks();
        const double ms = timer.nsecsElapsed() / 1e6;
        std::printf("%10d %10lld %8d %12.1f %12.2f\n", entries, static_cast<long long>(text.size() / 1024),
                    list.itemCount(), ms, ms * 1000.0 / list.itemCount());
    }
    return 0;
}
