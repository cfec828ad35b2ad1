#include "sim/SimRunner.h"

#include "model/ConnectionSettings.h"
#include "model/Database.h"
#include "model/Schema.h"
#include "model/SqlDateTime.h"
#include "sim/LiveServer.h"
#include "sim/RequestHandler.h"
#include "sim/ScaleSeeder.h"
#include "sim/Seeder.h"
#include "sim/SimSchema.h"
#include "sim/UnitCodes.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace sx::sim {

namespace {

// The URL without its password, for messages.
QString safeUrl(const ConnectionSettings& s)
{
    if (s.kind == DbKind::SQLite)
        return u"sqlite:"_s + s.file;
    // In the URL's own form: every server with its port.
    const QStringList hosts = serverList(s.serverIp);
    const QStringList ports = serverList(s.serverPort);
    QStringList servers;
    for (qsizetype i = 0; i < hosts.size(); ++i) {
        const QString port = ports.value(i, ports.value(0));
        servers.append(port.isEmpty() ? hosts.at(i) : hosts.at(i) + u':' + port);
    }
    return u"postgresql://%1@%2/%3"_s.arg(s.user, servers.join(u','), s.dataSource);
}

QString oneLine(QString text)
{
    text.replace(u'\n', u' ');
    return text.simplified();
}

int fail(QTextStream& err, const QString& what)
{
    err << "sentorax-server-sim: " << oneLine(what) << Qt::endl;
    return kExitFailure;
}

// Every table the server keeps current; `run` needs them all.
DbError checkTables(Database& db)
{
    const QStringView tables[] = {
        schema::SystemsInfo::table,
        schema::SystemsCurrentCondition::table,
        schema::SensorsInfo::table,
        schema::SensorsCurrentCondition::table,
        schema::PowermonitoringInfo::table,
        schema::PowermonitoringCurrentCondit::table,
        schema::SystemsFaults::table,
        schema::SensorsEvents::table,
        schema::PowermonitoringEvents::table,
        schema::Records::table,
        schema::Events1::table,
        schema::TerminalRequests::table,
    };
    for (QStringView t : tables) {
        Rows probe = db.read(u"SELECT * FROM "_s + t.toString() + u" WHERE 1=0"_s);
        if (!probe.ok()) {
            DbError e = probe.error();
            e.description = u"table "_s + t.toString() +
                            u" is missing or unreadable (run 'init' first): "_s + e.description;
            return e;
        }
    }
    return {};
}

QString padded(const QString& text, int width)
{
    return text.leftJustified(width, u' ');
}

// What the database takes on disk, in GB.
double databaseGb(Database& db)
{
    if (db.kind() == DbKind::PostgreSQL) {
        Rows r = db.read(u"SELECT pg_database_size(current_database())"_s);
        return r.next() ? static_cast<double>(r.integer(0).value_or(0)) / 1e9 : 0;
    }
    const QString file = db.settings().file;
    return static_cast<double>(QFileInfo(file).size() + QFileInfo(file + u"-wal"_s).size()) / 1e9;
}

int runScale(Database& db, const SimOptions& o, const SeedReport& fleet, QTextStream& out,
             QTextStream& err)
{
    ScaleOptions so;
    so.records = o.records;
    so.messages = o.messages;
    so.partitioned = o.partitioned && db.kind() == DbKind::PostgreSQL;
    so.endSecs = fleet.endSecs;
    so.yearSerial = fleet.units.value(0).serial;
    so.progress = [&out](const QString& line) { out << line << Qt::endl; };
    QElapsedTimer timer;
    timer.start();
    const ScaleReport r = seedScale(db, so);
    if (r.error.isError())
        return fail(err, u"seeding at scale failed: "_s + r.error.description);
    out << "seeded at scale: " << r.records << " records (" << r.recordSecs << " s), "
        << r.pointMessages + r.powerMessages << " messages, " << r.newMessages << " new ("
        << r.messageSecs << " s), indexes " << r.indexSecs << " s; "
        << QString::number(static_cast<double>(timer.elapsed()) / 1000.0, 'f', 1)
        << " s in all; the database takes " << QString::number(databaseGb(db), 'f', 2) << " GB"
        << Qt::endl;
    return kExitOk;
}

int runSeed(Database& db, const SimOptions& o, QTextStream& out, QTextStream& err)
{
    SeedOptions so;
    so.units = o.units;
    so.days = o.days;
    so.seed = o.seed;
    so.endSecs = o.endSecs;
    so.recordMinutes = o.recordMinutes;
    so.yearPoint = o.yearPoint;
    QElapsedTimer timer;
    timer.start();
    const SeedReport r = seedDemo(db, so);
    if (r.error.isError())
        return fail(err, u"seeding failed: "_s + r.error.description);

    out << padded(u"serial"_s, 10) << padded(u"model"_s, 13) << padded(u"version"_s, 9)
        << padded(u"online"_s, 8) << padded(u"used"_s, 6) << u"code"_s << '\n';
    for (const DemoUnit& u : r.units) {
        out << padded(u.serial, 10) << padded(u.model, 13) << padded(u.softver, 9)
            << padded(QString::number(u.online), 8) << padded(QString::number(u.used), 6) << u.code
            << '\n';
    }
    out << "seeded " << r.units.size() << " units up to " << sqlDateTimeText(r.endSecs) << ": "
        << r.records << " records, " << r.events << " events, " << r.pointMessages
        << " point messages, " << r.powerMessages << " power messages in "
        << QString::number(static_cast<double>(timer.elapsed()) / 1000.0, 'f', 1) << " s"
        << Qt::endl;
    if (o.records > 0 || o.messages > 0)
        return runScale(db, o, r, out, err);
    return kExitOk;
}

qint64 wallNow()
{
    return fromQDateTime(QDateTime::currentDateTime());
}

int runLive(Database& db, const SimOptions& o, QTextStream& out, QTextStream& err,
            const std::atomic<bool>& stop)
{
    if (DbError e = checkTables(db); e.isError())
        return fail(err, e.description);
    if (db.kind() == DbKind::SQLite) {
        // One commit per tick: with the write-ahead log this is still crash-safe.
        (void)db.exec(u"PRAGMA synchronous=NORMAL"_s);
    }
    if (DbError e = ensureUnitCodeTable(db); e.isError())
        return fail(err, e.description);
    // Consoles of this time name their request rows; a database of an older server gains the
    // column.
    if (DbError e = ensureRequestOwnerColumn(db); e.isError())
        return fail(err, u"cannot add the request owner column: "_s + e.description);

    RequestPolicy policy;
    policy.answerDelayMs = o.answerDelayMs;
    policy.forcedReply = o.forcedReply;
    policy.noAnswer = o.noAnswer;
    RequestHandler requests(db, policy);
    LiveOptions lo;
    lo.recordSecs = o.recordSecs;
    lo.stepSecs = o.intervalMs / 1000.0;
    lo.seed = o.seed;
    LiveServer live(db, lo, &requests.bypasses());

    out << "running on " << safeUrl(db.settings()) << ": tick every " << o.intervalMs
        << " ms, requests answered after " << o.answerDelayMs << " ms"
        << (o.noAnswer ? " (never: --no-answer)" : "")
        << (o.forcedReply ? u" (forced reply %1)"_s.arg(*o.forcedReply) : QString()) << Qt::endl;

    // Requests are looked at more often than the units are polled, so an
    // answer never waits for a whole tick.
    constexpr qint64 kRequestPollMs = 100;
    QElapsedTimer clock;
    clock.start();
    qint64 nextTick = 0;
    qint64 ticks = 0;
    qint64 answeredTotal = 0;
    QString lastError;
    while (!stop.load()) {
        const qint64 nowMs = clock.elapsed();
        DbError e;
        if (nowMs >= nextTick) {
            requests.expireBypasses(wallNow());
            e = live.tick(wallNow());
            ++ticks;
            nextTick += o.intervalMs;
            if (nextTick < nowMs)
                nextTick = nowMs + o.intervalMs; // fell behind: do not burst
        }
        if (!e.isError()) {
            int answered = 0;
            e = requests.poll(clock.elapsed(), &answered);
            answeredTotal += answered;
            if (answered > 0)
                out << "answered " << answered << " request(s)" << Qt::endl;
        }
        if (e.isError()) {
            // A server keeps serving: say what went wrong (once while it
            // repeats) and try again at the next step.
            const bool lost = db.connectionLost();
            const QString text = oneLine(e.description);
            if (text != lastError) {
                err << "sentorax-server-sim: " << (lost ? "connection lost, retrying: " : "")
                    << text << Qt::endl;
                lastError = text;
            }
            if (lost)
                (void)db.reopen();
        } else if (!lastError.isEmpty()) {
            out << "working again" << Qt::endl;
            lastError.clear();
        }
        if (o.ticks > 0 && ticks >= o.ticks)
            break;
        const qint64 wait = std::clamp(nextTick - clock.elapsed(), qint64(1), kRequestPollMs);
        QThread::msleep(static_cast<unsigned long>(wait));
    }
    out << "stopped after " << ticks << " tick(s), " << answeredTotal << " request(s) answered"
        << Qt::endl;
    return kExitOk;
}

} // namespace

int runSimCommand(const SimOptions& o, QTextStream& out, QTextStream& err,
                  const std::atomic<bool>& stop)
{
    if (o.command == SimCommand::Help) {
        out << simUsage();
        out.flush();
        return kExitOk;
    }
    ConnectionSettings settings;
    if (!parseDbUrl(o.dbUrl, settings)) {
        err << "sentorax-server-sim: not a database URL: '" << o.dbUrl
            << "' (expected sqlite:/path/file.db or postgresql://user:password@host:port/name)"
            << Qt::endl;
        return kExitBadArguments;
    }
    Database db;
    // A tool without windows: its statements may run on its main thread.
    db.allowGuiThread();
    // Seeding a year of records runs long statements: no time limit here.
    db.setDeadline(-1);
    const auto mode = o.command == SimCommand::Run ? Database::OpenMode::Existing
                                                   : Database::OpenMode::CreateIfMissing;
    if (DbError e = db.open(settings, mode); e.isError())
        return fail(err, u"cannot open "_s + safeUrl(settings) + u": "_s + e.description);
    if (settings.kind == DbKind::PostgreSQL) {
        // "already exists, skipping" notices of a repeated init are not news.
        (void)db.exec(u"SET client_min_messages TO WARNING"_s);
    }

    switch (o.command) {
    case SimCommand::Init:
        if (DbError e = createSchema(db); e.isError())
            return fail(err, u"cannot create the tables: "_s + e.description);
        if (DbError e = ensureUnitCodeTable(db); e.isError())
            return fail(err, u"cannot create the tables: "_s + e.description);
        out << "tables ready in " << safeUrl(settings) << Qt::endl;
        return kExitOk;
    case SimCommand::Seed:
        return runSeed(db, o, out, err);
    case SimCommand::Run:
        return runLive(db, o, out, err, stop);
    case SimCommand::Help:
        break;
    }
    return kExitOk;
}

} // namespace sx::sim
