#include "ScratchDatabase.h"
#include "SimTestHelpers.h"
#include "ToolRun.h"
#include "sim/SimSchema.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sx;
using namespace sx::test;

class TestSimCli : public QObject {
    Q_OBJECT

    // One database for all tests: a new one costs a second on a server.
    ScratchDatabase m_scratch;
    Database m_db;

    const QString m_sim = QString::fromUtf8(SX_SIM_EXE);

    ToolRun onScratch(const QStringList& args)
    {
        return runTool(m_sim, QStringList{u"--db"_s, m_scratch.url()} + args);
    }

    // Leaves the shared database without any table.
    void dropAllTables()
    {
        QSet<QString> tables{u"Sim_Unit_Codes"_s};
        for (const sim::SchemaColumn& c : sim::schemaColumns())
            tables << c.table;
        for (const QString& t : tables)
            QVERIFY(!m_db.exec(u"DROP TABLE IF EXISTS "_s + t).isError());
    }

private slots:
    void initTestCase()
    {
        SX_REQUIRE_DB(m_scratch);
        QVERIFY(m_scratch.open(m_db, false));
    }

    void initTwiceIsHarmless()
    {
        dropAllTables();
        QCOMPARE(onScratch({u"init"_s}).code, 0);
        QVERIFY(
            !m_db.exec(u"INSERT INTO Systems_Info (SyI_Serialnumber) VALUES ('KEEP')"_s).isError());
        const ToolRun second = onScratch({u"init"_s});
        QCOMPARE(second.code, 0);
        QVERIFY2(second.err.isEmpty(), qPrintable(second.err)); // no notices about existing tables
        QCOMPARE(scalar(m_db, u"SELECT COUNT(*) FROM Systems_Info"_s), 1);
        QCOMPARE(scalar(m_db, u"SELECT COUNT(*) FROM Sim_Unit_Codes"_s), 0);
    }

    void seedPrintsEveryUnitWithItsCode()
    {
        const ToolRun o = onScratch({u"seed"_s, u"--days"_s, u"1"_s, u"--units"_s, u"13"_s,
                                     u"--end"_s, u"2024-03-10 12:00"_s});
        QCOMPARE(o.code, 0);
        QSet<QString> printed; // serial, model, version, online state ... code
        for (const QString& line : o.out.split(u'\n')) {
            const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
            if (words.size() >= 6)
                printed << (words.mid(0, 4) << words.last()).join(u' ');
        }
        const QStringList units = column(
            m_db, u"SELECT SyI_Serialnumber || ' ' || SyI_Model || ' ' || SyI_Softver || ' ' || "
                  "SyI_Online || ' ' || SimC_Code FROM Systems_Info JOIN Sim_Unit_Codes ON "
                  "SimC_Serialnumber=SyI_Serialnumber"_s);
        QCOMPARE(units.size(), 13);
        const QRegularExpression codeForm(u" [0-9]{4,8}$"_s);
        for (const QString& unit : units)
            QVERIFY2(printed.contains(unit) && codeForm.match(unit).hasMatch(), qPrintable(unit));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("mentions");
        const QString missing = u"--db sqlite:/nonexistent-folder/sx.db "_s;
        QTest::newRow("not a url") << u"--db mysql://x init"_s << 2 << u"mysql://x"_s;
        QTest::newRow("unknown option")
            << u"--db sqlite:/tmp/x.db run --speed 2"_s << 2 << u"--speed"_s;
        QTest::newRow("missing file for run") << missing + u"run"_s << 1 << u"sx.db"_s;
        QTest::newRow("folder that cannot hold a file") << missing + u"init"_s << 1 << u"sx.db"_s;
        QTest::newRow("unreachable server")
            << u"--db postgresql://sentorax:secretpw@127.0.0.1:1/none init"_s << 1
            << u"127.0.0.1"_s;
    }
    void failures()
    {
        QFETCH(QString, args);
        QFETCH(int, exitCode);
        QFETCH(QString, mentions);
        const ToolRun o = runTool(m_sim, args.split(u' '));
        QCOMPARE(o.code, exitCode);
        QVERIFY2(o.err.contains(mentions), qPrintable(o.err));
        QCOMPARE(o.err.trimmed().count(u'\n'), 0);
        QVERIFY(!o.err.contains(u"secretpw"_s)); // no password in messages
    }

    void unusableDatabaseIsOneLine()
    {
        const ConnectionSettings& s = m_scratch.settings();
        QString url;
        if (m_scratch.isPostgres()) {
            url = u"postgresql://%1:%2@%3:%4/%5"_s.arg(s.user, u"not-the-password"_s, s.serverIp,
                                                       s.serverPort, s.dataSource);
        } else {
            url = u"sqlite:"_s + m_scratch.folder() + u"/junk.db"_s;
            QFile f(url.mid(7));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a database, just text\n");
        }
        const ToolRun o = runTool(m_sim, {u"--db"_s, url, u"run"_s});
        QCOMPARE(o.code, 1);
        QCOMPARE(o.err.trimmed().count(u'\n'), 0);
        if (m_scratch.isPostgres()) {
            QVERIFY2(o.err.contains(u"password"_s), qPrintable(o.err));
            QVERIFY(!o.err.contains(u"not-the-password"_s));
        }
        dropAllTables(); // a database without the tables
        const ToolRun empty = onScratch({u"run"_s});
        QCOMPARE(empty.code, 1);
        QVERIFY2(empty.err.contains(u"init"_s), qPrintable(empty.err));
    }

    void runStopsOnSigterm()
    {
        QCOMPARE(onScratch({u"init"_s}).code, 0);
        QProcess p;
        p.start(m_sim, {u"--db"_s, m_scratch.url(), u"run"_s, u"--interval"_s, u"100"_s});
        QVERIFY(p.waitForReadyRead(10000)); // the start line: it is running
        p.terminate();
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains(u"stopped"_s));
    }
};

QTEST_GUILESS_MAIN(TestSimCli)
#include "tst_sim_cli.moc"
