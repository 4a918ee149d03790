/*
 * Both entry points create a LibreOfficeJob owned by the caller's owner and pass it to watch.
 * watch shows a BusyStatus window while the job runs, deletes the job once it finishes and then
 * runs the caller's callback. For printing, an empty printer name means the system default. When
 * there is no default either, the job is one that fails with a message naming the document, so the
 * caller still hears the outcome through done.
 */
#include "output/ui/PrintJobs.h"

#include "display/ui/BusyStatus.h"
#include "office/LibreOffice.h"
#include "output/ui/OfficePrinting.h"

#include <QObject>

#include <memory>

namespace {

// The status window lives exactly as long as the job: it goes with the job's end or its owner's.
LibreOfficeJob* watch(LibreOfficeJob* job, const QString& status, std::function<void(bool, const QString&)> done)
{
    // Both connections below share this holder. Whichever runs first, the finish or the job's
    // destruction, removes the status window, and the other then resets an empty pointer.
    auto busy = std::make_shared<std::unique_ptr<BusyStatus>>(std::make_unique<BusyStatus>(status));
    // Covers a job deleted before it finishes, for example with its owner: the status window still
    // goes.
    QObject::connect(job, &QObject::destroyed, [busy] { busy->reset(); });
    // With the job as context, the connection dies with the job. The status window goes before
    // done runs, so any message box that done shows is not covered by it.
    QObject::connect(job, &LibreOfficeJob::finished, job,
                     [job, busy, done = std::move(done)](bool ok, const QString& error) {
                         busy->reset();
                         job->deleteLater();
                         if (done)
                             done(ok, error);
                     });
    return job;
}

} // namespace

LibreOfficeJob* PrintSavedDocument(const QString& document, const QString& printer, QObject* owner,
                                   std::function<void(bool ok, const QString& error)> done, const QString& statusText)
{
    // An explicit printer name is used as given; only "" falls back to the system default.
    const QString target = printer.isEmpty() ? DefaultPrinterName() : printer;
    LibreOfficeJob* job =
        target.isEmpty() ? LibreOfficeJob::failure(QStringLiteral("没有可用的打印机，无法打印：") + document, owner)
                         : StartPrintingDocument(document, target, owner);
    return watch(job, statusText + document, std::move(done));
}

LibreOfficeJob* ConvertDocumentInBackground(const QString& source, const QString& format, const QString& destination,
                                            QObject* owner, std::function<void(bool ok, const QString& error)> done,
                                            const QString& statusText)
{
    return watch(LibreOfficeJob::convert(source, format, destination, owner), statusText + source, std::move(done));
}
