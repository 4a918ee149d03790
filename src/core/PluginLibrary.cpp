/*
 * Loads a plugin library from the program's folder, or from the folder named by
 * SORTILO_PLUGIN_DIR, and looks up a named entry symbol. A function-local mutex makes concurrent
 * calls load one at a time.
 */
#include "core/PluginLibrary.h"

#include <QCoreApplication>
#include <QLibrary>

#include <mutex>

void* PluginLibrary::entryPoint(const char* fileName, const char* entry, QString* error)
{
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    QString folder = qEnvironmentVariable("SORTILO_PLUGIN_DIR");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    const QString path = folder + u'/' + QString::fromUtf8(fileName);
    // Never unloaded: the objects and threads it made live in it to the end.
    auto* library = new QLibrary(path);
    library->setLoadHints(QLibrary::PreventUnloadHint);
    // resolve() loads the library when needed. On failure the QLibrary object is deleted again; on
    // success it is deliberately kept.
    void* found = reinterpret_cast<void*>(library->resolve(entry));
    if (!found && error)
        *error = QStringLiteral("程序的组件 %1 不能加载（%2）。").arg(path, library->errorString());
    if (!found)
        delete library;
    return found;
}
