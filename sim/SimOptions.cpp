#include "sim/SimOptions.h"

#include "model/SqlDateTime.h"

#include <QCommandLineParser>
#include <QHash>

#include <limits>

using namespace Qt::StringLiterals;

namespace sx::sim {

namespace {

enum class Scope { Any, Seed, Run };

struct OptionInfo {
    QString name;
    Scope scope;
    bool takesValue;
};

const QList<OptionInfo>& optionInfos()
{
    static const QList<OptionInfo> infos = {
        {u"db"_s, Scope::Any, true},           {u"units"_s, Scope::Seed, true},
        {u"days"_s, Scope::Seed, true},        {u"seed"_s, Scope::Any, true},
        {u"end"_s, Scope::Seed, true},         {u"record-minutes"_s, Scope::Seed, true},
        {u"year-point"_s, Scope::Seed, false}, {u"interval"_s, Scope::Run, true},
        {u"answer-delay"_s, Scope::Run, true}, {u"reply"_s, Scope::Run, true},
        {u"no-answer"_s, Scope::Run, false},   {u"ticks"_s, Scope::Run, true},
        {u"record-secs"_s, Scope::Run, true},  {u"records"_s, Scope::Seed, true},
        {u"messages"_s, Scope::Seed, true},    {u"partitioned"_s, Scope::Seed, false},
    };
    return infos;
}

const OptionInfo* findOption(const QString& name)
{
    for (const OptionInfo& o : optionInfos()) {
        if (o.name == name)
            return &o;
    }
    return nullptr;
}

// The help text is simUsage(); the parser only reads the words.
void setUp(QCommandLineParser& parser)
{
    parser.addOption(QCommandLineOption(QStringList{u"h"_s, u"help"_s}));
    for (const OptionInfo& o : optionInfos()) {
        parser.addOption(o.takesValue ? QCommandLineOption(o.name, QString(), u"value"_s)
                                      : QCommandLineOption(o.name));
    }
}

// The option as it is typed.
QString typed(const QString& name)
{
    return (name.size() == 1 ? u"-"_s : u"--"_s) + name;
}

// Why the parser refused an option's value: a flag given one, or a last option without one.
QString valueProblem(const QStringList& args)
{
    for (const QString& arg : args) {
        const qsizetype eq = arg.indexOf(u'=');
        if (!arg.startsWith(u"--") || eq < 0)
            continue;
        const QString name = arg.mid(2, eq - 2);
        if (const OptionInfo* o = findOption(name); o && !o->takesValue)
            return u"option --"_s + name + u" takes no value"_s;
    }
    if (!args.isEmpty() && args.last().startsWith(u"--")) {
        if (const OptionInfo* o = findOption(args.last().mid(2)); o && o->takesValue)
            return u"option "_s + args.last() + u" needs a value"_s;
    }
    return {};
}

std::optional<qint64> parseWhole(const QString& text, qint64 lo, qint64 hi)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < lo || v > hi)
        return std::nullopt;
    return v;
}

} // namespace

QString simUsage()
{
    return u"usage: sentorax-server-sim --db <url> init|seed|run [options]\n"
           "  <url>  sqlite:/path/file.db  or  postgresql://user:password@host:port/name\n"
           "         (servers of a replicated pair: @host1:port1,host2:port2/name; TLS:\n"
           "         ?sslmode=verify-full&sslrootcert=/path/root.crt)\n"
           "  init   create the tables (harmless when they exist)\n"
           "  seed   init, then replace all data with a demo fleet\n"
           "         --units N (12)  --days D (30)  --seed S (1)  --record-minutes M (5)\n"
           "         --end \"YYYY-MM-DD HH:MM[:SS]\" (now)  --year-point (a year of one-minute\n"
           "         records for point 1 of the first unit)\n"
           "         --records N (replace the history with N records over a year, zone 1 of\n"
           "         the first unit every minute)  --messages N (replace the messages with N\n"
           "         archived ones, a few new)  --partitioned (PostgreSQL: records by month)\n"
           "  run    act as the server application until stopped (Ctrl+C)\n"
           "         --interval MS (2000)  --answer-delay MS (1000)  --reply N (force a reply)\n"
           "         --no-answer  --ticks N (stop after N ticks, 0 = never)  --record-secs S (60)\n"
           "         --seed S\n"_s;
}

ParsedOptions parseSimOptions(const QStringList& args)
{
    ParsedOptions out;
    SimOptions& o = out.options;
    QCommandLineParser parser;
    setUp(parser);
    const bool parsed = parser.parse(QStringList{u"sentorax-server-sim"_s} + args);
    // Help wins over anything else on the line.
    if (parser.isSet(u"help"_s)) {
        o.command = SimCommand::Help;
        return out;
    }
    if (!parsed) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            out.error = u"unknown option "_s + typed(unknown.first());
        } else {
            out.error = valueProblem(args);
            if (out.error.isEmpty())
                out.error = parser.errorText();
        }
        return out;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        out.error = u"unexpected argument '"_s + positional[1] + u'\'';
        return out;
    }
    if (positional.isEmpty()) {
        out.error = u"no command given (init, seed or run)"_s;
        return out;
    }
    const QString& command = positional.first();
    if (command == u"init")
        o.command = SimCommand::Init;
    else if (command == u"seed")
        o.command = SimCommand::Seed;
    else if (command == u"run")
        o.command = SimCommand::Run;
    else {
        out.error = u"unknown command '"_s + command + u"' (expected init, seed or run)"_s;
        return out;
    }

    // Every occurrence in the order given, so that a bad value is found even when repeated.
    QList<std::pair<const OptionInfo*, QString>> given;
    QHash<QString, qsizetype> seen;
    for (const QString& name : parser.optionNames()) {
        const OptionInfo* option = findOption(name);
        if (!option)
            continue;
        given.append(
            {option, option->takesValue ? parser.values(name).value(seen[name]++) : QString()});
    }

    for (const auto& [option, value] : given) {
        const bool fits = option->scope == Scope::Any ||
                          (option->scope == Scope::Seed && o.command == SimCommand::Seed) ||
                          (option->scope == Scope::Run && o.command == SimCommand::Run);
        if (!fits) {
            out.error = u"option --"_s + option->name + u" does not apply to this command"_s;
            return out;
        }
        const QString typedName = u"--"_s + option->name;
        const QStringView n = typedName;
        auto number = [&](qint64 lo, qint64 hi) -> std::optional<qint64> {
            auto v = parseWhole(value, lo, hi);
            if (!v) {
                out.error = u"option "_s + typedName + u" needs a whole number from "_s +
                            QString::number(lo) + u" to "_s + QString::number(hi) + u", not '"_s +
                            value + u'\'';
            }
            return v;
        };
        std::optional<qint64> v;
        if (n == u"--db") {
            o.dbUrl = value;
            continue;
        }
        if (n == u"--year-point") {
            o.yearPoint = true;
            continue;
        }
        if (n == u"--partitioned") {
            o.partitioned = true;
            continue;
        }
        if (n == u"--no-answer") {
            o.noAnswer = true;
            continue;
        }
        if (n == u"--end") {
            const auto secs = parseSqlDateTime(QStringView(value));
            if (!secs) {
                out.error = u"option --end needs a date-time like \"2024-05-01 12:00\", not '"_s +
                            value + u'\'';
                return out;
            }
            o.endSecs = secs;
            continue;
        }
        if (n == u"--seed") {
            bool ok = false;
            o.seed = value.toULongLong(&ok);
            if (!ok) {
                out.error = u"option --seed needs a whole number, not '"_s + value + u'\'';
                return out;
            }
            continue;
        }
        if (n == u"--units")
            v = number(1, 9000);
        else if (n == u"--days")
            v = number(1, 3660);
        else if (n == u"--record-minutes")
            v = number(1, 1440);
        else if (n == u"--interval")
            v = number(10, 3600000);
        else if (n == u"--answer-delay")
            v = number(0, 3600000);
        else if (n == u"--reply")
            v = number(0, 32767);
        else if (n == u"--ticks")
            v = number(0, std::numeric_limits<qint64>::max());
        else if (n == u"--record-secs")
            v = number(0, 86400);
        else if (n == u"--records")
            v = number(0, 10'000'000'000);
        else if (n == u"--messages")
            v = number(0, 1'000'000'000);
        if (!v)
            return out;
        if (n == u"--units")
            o.units = static_cast<int>(*v);
        else if (n == u"--days")
            o.days = static_cast<int>(*v);
        else if (n == u"--record-minutes")
            o.recordMinutes = static_cast<int>(*v);
        else if (n == u"--interval")
            o.intervalMs = static_cast<int>(*v);
        else if (n == u"--answer-delay")
            o.answerDelayMs = static_cast<int>(*v);
        else if (n == u"--reply")
            o.forcedReply = static_cast<int>(*v);
        else if (n == u"--ticks")
            o.ticks = *v;
        else if (n == u"--record-secs")
            o.recordSecs = static_cast<int>(*v);
        else if (n == u"--records")
            o.records = *v;
        else if (n == u"--messages")
            o.messages = *v;
    }

    if (o.dbUrl.isEmpty())
        out.error = u"no database given (--db sqlite:/path/file.db or --db postgresql://...)"_s;
    return out;
}

} // namespace sx::sim
