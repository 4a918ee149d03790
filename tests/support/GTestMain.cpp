// The main of every GoogleTest suite: the suites run with the C.UTF-8 locale and, when they open a
// window or use fonts, on the offscreen platform, whoever starts them; the program's plugins come from
// the build's program folder.
#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    if (qEnvironmentVariableIsEmpty("LANG"))
        qputenv("LANG", QByteArray("C.UTF-8"));
#ifdef SORTILO_TEST_PLUGIN_DIR
    // The program's plugins, where the build puts them beside the program.
    if (qEnvironmentVariableIsEmpty("SORTILO_PLUGIN_DIR"))
        qputenv("SORTILO_PLUGIN_DIR", QByteArray(SORTILO_TEST_PLUGIN_DIR));
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
