#include "cli/batch.h"

#include "base/error.h"
#include "cli/commandline.h"
#include "cli/run.h"
#include "export/wholewriter.h"
#include "preview/picture.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#ifdef Q_OS_WIN
#include <io.h>
#include <stdio.h>
#else
#include <unistd.h>
#endif

namespace tavrenel::cli {

namespace {

const QLatin1String kProgram(kProgramName);

// The progress line is redrawn at most this often.
constexpr std::chrono::milliseconds kRedrawInterval{100};

// What became of one picture's export.
struct Outcome
{
    QString failure;      // the failure's message, empty on success
    QStringList warnings; // of a picture that was written
};

// One picture's export into its folder, whole or not at all.
Outcome exportInto(const ExportRequest &options, const QString &picture, const QString &folder)
{
    try {
        ExportRequest request = options;
        request.picture = picture;
        request.outFolder = folder;
        // Everything is made before the folder is: a picture that cannot be
        // read leaves nothing behind.
        const ExportFiles exported = exportFiles(request);
        const QString path = absolutePath(folder);
        const bool made = !QFileInfo(path).isDir() && QDir().mkdir(path);
        try {
            exporting::writeWholeOrNothing(exported.files);
        } catch (...) {
            if (made)
                QDir().rmdir(path);
            throw;
        }
        return {{}, exported.warnings};
    } catch (const preview::PlacementError &error) {
        return {error.message(), {}};
    } catch (const Error &error) {
        return {error.message(), {}};
    } catch (const std::bad_alloc &) {
        return {QStringLiteral("Out of memory"), {}};
    } catch (const std::exception &error) {
        return {QString::fromLocal8Bit(error.what()), {}};
    } catch (...) {
        return {QStringLiteral("Unexpected error"), {}};
    }
}

// What the workers hand to the thread that writes on err.
struct Shared
{
    std::mutex mutex;
    std::condition_variable changed;
    int done = 0;
    int failed = 0;
    std::deque<QString> lines; // failures and warnings not yet written, after the program's name
};

// The progress line on a terminal: drawn over itself with a carriage return,
// and wiped with spaces, which every terminal understands.
class ProgressLine
{
public:
    ProgressLine(QTextStream &err, bool shown) : m_err(err), m_shown(shown) {}

    void draw(const QString &text)
    {
        if (!m_shown)
            return;
        QString line = u'\r' + text;
        if (text.size() < m_width)
            line += QString(m_width - text.size(), u' ') + u'\r' + text;
        m_err << line;
        m_err.flush();
        m_width = text.size();
    }

    void clear()
    {
        if (!m_shown || m_width == 0)
            return;
        m_err << u'\r' << QString(m_width, u' ') << u'\r';
        m_err.flush();
        m_width = 0;
    }

private:
    QTextStream &m_err;
    bool m_shown;
    qsizetype m_width = 0;
};

} // namespace

QString progressText(int done, int total, int failed)
{
    QString text = QStringLiteral("%1/%2 pictures").arg(done).arg(total);
    if (failed > 0)
        text += QStringLiteral(", %1 failed").arg(failed);
    return text;
}

QString pictureFailureText(const QString &picture, const QString &message)
{
    const QString shown = errorBoxText(message);
    if (message.contains(QDir::toNativeSeparators(absolutePath(picture))))
        return shown;
    return QDir::toNativeSeparators(picture) + QStringLiteral(": ") + shown;
}

bool standardErrorIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

int runBatch(const BatchRequest &request, QTextStream &err, bool errIsTerminal)
{
    const int total = int(request.pictures.size());
    int jobs = request.each.jobs;
    if (jobs <= 0)
        jobs = int(std::max(1u, std::thread::hardware_concurrency()));
    jobs = std::min(jobs, total);

    Shared shared;
    std::atomic<int> next{0};
    // Each worker takes the next picture when it has written the last: at
    // most `jobs` pictures are in memory at once.
    const auto work = [&] {
        for (int i = next++; i < total; i = next++) {
            const QString &picture = request.pictures[i];
            const QString folder = QDir(request.outFolder).filePath(pictureFolderName(picture));
            const Outcome outcome = exportInto(request.each, picture, folder);
            const std::lock_guard lock(shared.mutex);
            ++shared.done;
            if (!outcome.failure.isEmpty()) {
                ++shared.failed;
                shared.lines.push_back(pictureFailureText(picture, outcome.failure));
            }
            for (const QString &warning : outcome.warnings)
                shared.lines.push_back(QStringLiteral("warning: ") +
                                       pictureFailureText(picture, warning));
            shared.changed.notify_one();
        }
    };
    // Shown from the start, so that even a quick run is seen to run.
    ProgressLine progress(err, errIsTerminal && total > 1);
    progress.draw(progressText(0, total, 0));
    std::vector<std::thread> workers;
    workers.reserve(std::size_t(jobs));
    for (int i = 0; i < jobs; ++i)
        workers.emplace_back(work);

    // This thread alone writes on err: failure lines as they come, and the
    // progress line between them.
    using Clock = std::chrono::steady_clock;
    auto lastDraw = Clock::now();
    int drawnDone = 0, drawnFailed = 0;
    std::unique_lock lock(shared.mutex);
    for (;;) {
        shared.changed.wait_for(lock, kRedrawInterval);
        std::deque<QString> lines;
        lines.swap(shared.lines);
        const int done = shared.done, failed = shared.failed;
        lock.unlock();
        if (!lines.empty()) {
            progress.clear();
            drawnDone = -1;
            for (const QString &line : lines)
                err << kProgram << ": " << escapeControlCharacters(line) << "\n";
            err.flush();
        }
        if (done == total) {
            lock.lock();
            break;
        }
        const auto now = Clock::now();
        if ((done != drawnDone || failed != drawnFailed) && now - lastDraw >= kRedrawInterval) {
            progress.draw(progressText(done, total, failed));
            lastDraw = now;
            drawnDone = done;
            drawnFailed = failed;
        }
        lock.lock();
    }
    lock.unlock();
    for (std::thread &worker : workers)
        worker.join();
    progress.clear();
    return shared.failed == 0 ? kExitDone : kExitFailed;
}

} // namespace tavrenel::cli
