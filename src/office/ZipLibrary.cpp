/*
 * Supplies the program's own definitions of libzip's zip_* C functions, each passing its arguments
 * on to the real library. The real library is opened with dlopen on the first call rather than at
 * start. functions() loads the library and looks up its symbols once, behind std::call_once, into
 * a static table. Every forwarder calls missing() before touching the table. When loading failed,
 * the forwarder returns a failure value (-1, nullptr or nothing), zeroes or fills any structure it
 * was handed, and the error-text functions return the load problem instead. ZipLibraryProblem()
 * reports that problem to callers.
 */
#include "office/ZipLibrary.h"

#include <zip.h>

#include <QByteArray>

#include <dlfcn.h>

#include <cstring>
#include <mutex>
#include <type_traits>

namespace {

// The library's functions, looked up once; all of them or none.
struct ZipFunctions
{
    decltype(&::zip_close) close = nullptr;
    decltype(&::zip_dir_add) dir_add = nullptr;
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_error_fini) error_fini = nullptr;
    decltype(&::zip_error_init) error_init = nullptr;
    decltype(&::zip_error_init_with_code) error_init_with_code = nullptr;
    decltype(&::zip_error_strerror) error_strerror = nullptr;
    decltype(&::zip_fclose) fclose = nullptr;
    decltype(&::zip_file_add) file_add = nullptr;
    decltype(&::zip_file_get_external_attributes) file_get_external_attributes = nullptr;
    decltype(&::zip_file_set_external_attributes) file_set_external_attributes = nullptr;
    decltype(&::zip_file_strerror) file_strerror = nullptr;
    decltype(&::zip_fopen) fopen = nullptr;
    decltype(&::zip_fopen_index) fopen_index = nullptr;
    decltype(&::zip_fread) fread = nullptr;
    decltype(&::zip_get_num_entries) get_num_entries = nullptr;
    decltype(&::zip_open) open = nullptr;
    decltype(&::zip_open_from_source) open_from_source = nullptr;
    decltype(&::zip_set_file_compression) set_file_compression = nullptr;
    decltype(&::zip_source_buffer) source_buffer = nullptr;
    decltype(&::zip_source_buffer_create) source_buffer_create = nullptr;
    decltype(&::zip_source_free) source_free = nullptr;
    decltype(&::zip_source_zip) source_zip = nullptr;
    decltype(&::zip_stat) stat = nullptr;
    decltype(&::zip_stat_index) stat_index = nullptr;
    decltype(&::zip_stat_init) stat_init = nullptr;
    decltype(&::zip_strerror) strerror = nullptr;
    QString problem;
    QByteArray problemText; // the problem as the error texts give it, in the locale's encoding
};

// Returns the shared table, filling it on the first call from any thread. call_once also makes the
// writes done inside it visible to every later caller, so the table is only read afterwards and
// needs no lock.
const ZipFunctions& functions()
{
    static ZipFunctions f;
    static std::once_flag once;
    std::call_once(once, [] {
        // The tests name another file to see the program without the library.
        const QByteArray chosen = qgetenv("SORTILO_ZIP_LIBRARY");
        const char* name = chosen.isEmpty() ? "libzip.so.4" : chosen.constData();
        // dlsym on this handle searches the library and its own dependencies. It therefore finds
        // libzip's functions rather than the forwarders of the same name defined below.
        void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        bool complete = library != nullptr;
        // slot is a reference to a table field, so remove_reference gives the field's
        // function-pointer type for the cast. Once a lookup fails, complete stays false, and every
        // later slot is set to null without calling dlsym.
        auto find = [&](auto& slot, const char* symbol) {
            slot = complete ? reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(library, symbol)) : nullptr;
            complete = complete && slot;
        };
        find(f.close, "zip_close");
        find(f.dir_add, "zip_dir_add");
        find(f.discard, "zip_discard");
        find(f.error_fini, "zip_error_fini");
        find(f.error_init, "zip_error_init");
        find(f.error_init_with_code, "zip_error_init_with_code");
        find(f.error_strerror, "zip_error_strerror");
        find(f.fclose, "zip_fclose");
        find(f.file_add, "zip_file_add");
        find(f.file_get_external_attributes, "zip_file_get_external_attributes");
        find(f.file_set_external_attributes, "zip_file_set_external_attributes");
        find(f.file_strerror, "zip_file_strerror");
        find(f.fopen, "zip_fopen");
        find(f.fopen_index, "zip_fopen_index");
        find(f.fread, "zip_fread");
        find(f.get_num_entries, "zip_get_num_entries");
        find(f.open, "zip_open");
        find(f.open_from_source, "zip_open_from_source");
        find(f.set_file_compression, "zip_set_file_compression");
        find(f.source_buffer, "zip_source_buffer");
        find(f.source_buffer_create, "zip_source_buffer_create");
        find(f.source_free, "zip_source_free");
        find(f.source_zip, "zip_source_zip");
        find(f.stat, "zip_stat");
        find(f.stat_index, "zip_stat_index");
        find(f.stat_init, "zip_stat_init");
        find(f.strerror, "zip_strerror");
        // Because no dl call follows the first failure, dlerror still describes that failure:
        // either dlopen's or the dlsym of the first missing symbol. A set problem text is what
        // marks the table unusable, whatever the slots hold.
        if (!complete) {
            const char* why = dlerror();
            // The user-facing message, followed by the system's reason after a full-width colon
            // when dlerror gives one. That reason comes in the locale's encoding, hence
            // fromLocal8Bit.
            f.problem = QStringLiteral("无法载入 libzip.so.4（读写 Office 文件和更新包要用它）") +
                        (why ? QStringLiteral("：") + QString::fromLocal8Bit(why) : QString());
            f.problemText = f.problem.toLocal8Bit();
        }
    });
    return f;
}

// The first call of any forwarder lands here and so triggers the load. It is true for the rest of
// the run once loading has failed, since the table is never filled again.
bool missing()
{
    return !functions().problem.isEmpty();
}

// The pointer stays valid for the whole run, because the text lives in the static table and is not
// changed after loading.
const char* problemText()
{
    return functions().problemText.constData();
}

} // namespace

QString ZipLibraryProblem()
{
    return functions().problem;
}

extern "C" {

// Each forwarder below follows one shape: when the library is missing it gives the failure value
// the caller already checks for, otherwise it calls the looked-up function with the same
// arguments.
int zip_close(zip_t* a)
{
    if (missing())
        return -1;
    return functions().close(a);
}

zip_int64_t zip_dir_add(zip_t* a, const char* b, zip_flags_t c)
{
    if (missing())
        return -1;
    return functions().dir_add(a, b, c);
}

void zip_discard(zip_t* a)
{
    if (missing())
        return;
    functions().discard(a);
}

void zip_error_fini(zip_error_t* a)
{
    if (missing())
        return;
    functions().error_fini(a);
}

// Zeroing gives the caller a defined structure, which the missing-library versions of
// zip_error_fini and zip_error_strerror can then be handed without harm.
void zip_error_init(zip_error_t* a)
{
    if (missing()) {
        std::memset(a, 0, sizeof *a);
        return;
    }
    functions().error_init(a);
}

void zip_error_init_with_code(zip_error_t* a, int b)
{
    if (missing()) {
        std::memset(a, 0, sizeof *a);
        // The code is still stored, so a caller reading zip_err sees the value it passed in.
        a->zip_err = b;
        return;
    }
    functions().error_init_with_code(a, b);
}

// For an error structure as well, the text given is the load problem rather than a libzip message.
const char* zip_error_strerror(zip_error_t* a)
{
    if (missing())
        return problemText();
    return functions().error_strerror(a);
}

int zip_fclose(zip_file_t* a)
{
    if (missing())
        return -1;
    return functions().fclose(a);
}

zip_int64_t zip_file_add(zip_t* a, const char* b, zip_source_t* c, zip_flags_t d)
{
    if (missing())
        return -1;
    return functions().file_add(a, b, c, d);
}

int zip_file_get_external_attributes(zip_t* a, zip_uint64_t b, zip_flags_t c, zip_uint8_t* d, zip_uint32_t* e)
{
    if (missing())
        return -1;
    return functions().file_get_external_attributes(a, b, c, d, e);
}

int zip_file_set_external_attributes(zip_t* a, zip_uint64_t b, zip_flags_t c, zip_uint8_t d, zip_uint32_t e)
{
    if (missing())
        return -1;
    return functions().file_set_external_attributes(a, b, c, d, e);
}

const char* zip_file_strerror(zip_file_t* a)
{
    if (missing())
        return problemText();
    return functions().file_strerror(a);
}

zip_file_t* zip_fopen(zip_t* a, const char* b, zip_flags_t c)
{
    if (missing())
        return nullptr;
    return functions().fopen(a, b, c);
}

zip_file_t* zip_fopen_index(zip_t* a, zip_uint64_t b, zip_flags_t c)
{
    if (missing())
        return nullptr;
    return functions().fopen_index(a, b, c);
}

zip_int64_t zip_fread(zip_file_t* a, void* b, zip_uint64_t c)
{
    if (missing())
        return -1;
    return functions().fread(a, b, c);
}

zip_int64_t zip_get_num_entries(zip_t* a, zip_flags_t b)
{
    if (missing())
        return -1;
    return functions().get_num_entries(a, b);
}

zip_t* zip_open(const char* a, int b, int* c)
{
    if (missing()) {
        // ZIP_ER_OPEN goes into the optional error-code output, so callers that only inspect that
        // code also see a failure.
        if (c)
            *c = ZIP_ER_OPEN;
        return nullptr;
    }
    return functions().open(a, b, c);
}

zip_t* zip_open_from_source(zip_source_t* a, int b, zip_error_t* c)
{
    if (missing()) {
        // The error structure is optional here, so it is written only when given. Only zip_err is
        // set, leaving the rest as the caller initialised it.
        if (c)
            c->zip_err = ZIP_ER_OPEN;
        return nullptr;
    }
    return functions().open_from_source(a, b, c);
}

int zip_set_file_compression(zip_t* a, zip_uint64_t b, zip_int32_t c, zip_uint32_t d)
{
    if (missing())
        return -1;
    return functions().set_file_compression(a, b, c, d);
}

zip_source_t* zip_source_buffer(zip_t* a, const void* b, zip_uint64_t c, int d)
{
    if (missing())
        return nullptr;
    return functions().source_buffer(a, b, c, d);
}

// Same treatment as zip_open_from_source: null result, and ZIP_ER_OPEN in the optional error
// structure.
zip_source_t* zip_source_buffer_create(const void* a, zip_uint64_t b, int c, zip_error_t* d)
{
    if (missing()) {
        if (d)
            d->zip_err = ZIP_ER_OPEN;
        return nullptr;
    }
    return functions().source_buffer_create(a, b, c, d);
}

void zip_source_free(zip_source_t* a)
{
    if (missing())
        return;
    functions().source_free(a);
}

zip_source_t* zip_source_zip(zip_t* a, zip_t* b, zip_uint64_t c, zip_flags_t d, zip_uint64_t e, zip_int64_t f)
{
    if (missing())
        return nullptr;
    return functions().source_zip(a, b, c, d, e, f);
}

int zip_stat(zip_t* a, const char* b, zip_flags_t c, zip_stat_t* d)
{
    if (missing())
        return -1;
    return functions().stat(a, b, c, d);
}

int zip_stat_index(zip_t* a, zip_uint64_t b, zip_flags_t c, zip_stat_t* d)
{
    if (missing())
        return -1;
    return functions().stat_index(a, b, c, d);
}

// Zeroed like the error structures, so a caller that inspects the stat fields after a failed
// zip_stat reads defined values.
void zip_stat_init(zip_stat_t* a)
{
    if (missing()) {
        std::memset(a, 0, sizeof *a);
        return;
    }
    functions().stat_init(a);
}

// The archive handle is not touched when the library is missing; the load problem is returned
// instead.
const char* zip_strerror(zip_t* a)
{
    if (missing())
        return problemText();
    return functions().strerror(a);
}

} // extern "C"
