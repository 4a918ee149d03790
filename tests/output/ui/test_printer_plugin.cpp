// The printers come from the plugin beside the program; without it no printer is known and nothing breaks.
// Each test runs in its own process (the plugin is looked for once per process).
#include "output/ui/OfficePrinting.h"
#include "output/ui/PrinterPlugin.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(PrinterPlugin, ListsThePrintersThroughThePluginBesideTheProgram)
{
    QString error;
    const PrinterPlugin* plugin = PrinterPlugins::load(&error);
    ASSERT_NE(plugin, nullptr) << error.toStdString();
    EXPECT_EQ(AvailablePrinters(), plugin->printerNames());
    EXPECT_EQ(DefaultPrinterName(), plugin->defaultPrinterName());
}

TEST(PrinterPluginMissing, NoPrinterIsKnownAndTheReasonNamesTheFile)
{
    QTemporaryDir empty;
    qputenv("SORTILO_PLUGIN_DIR", empty.path().toLocal8Bit());
    QString error;
    EXPECT_EQ(PrinterPlugins::load(&error), nullptr);
    EXPECT_TRUE(error.contains(QLatin1String(PrinterPlugins::FileName))) << error.toStdString();
    EXPECT_TRUE(AvailablePrinters().isEmpty());
    EXPECT_TRUE(DefaultPrinterName().isEmpty());
    EXPECT_EQ(ListPrinters(), QString());
}
