#include "app/CommandLine.h"

#include <cstring>

CommandLineAnswer AnswerCommandLine(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-v") == 0)
            return {true, QStringLiteral("sortilo " SORTILO_VERSION "\n")};
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)
            return {true, QStringLiteral("用法：sortilo [左 上]\n"
                                         "随机抽取：数字、名单、题库和组合数据的课堂随机抽取工具。\n"
                                         "\n"
                                         "  左 上       主窗口左上角的位置，单位为缇（1/1440 英寸），以空格分开\n"
                                         "  --version   显示版本后退出\n"
                                         "  --help      显示本说明后退出\n"
                                         "\n"
                                         "Usage: sortilo [LEFT TOP]\n"
                                         "  LEFT TOP    position of the main window in twips (1/1440 inch)\n"
                                         "  --version   print the version and exit\n"
                                         "  --help      print this help and exit\n")};
    }
    return {};
}
