#include "sim/SimOptions.h"

#include "model/SqlDateTime.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace sx::sim {

namespace {

enum class Scope { Any, Seed, Run };

struct OptionInfo {
    QStringView name;
    Scope scope;
    bool takesValue;
};

constexpr OptionInfo kOptions[] = {
    {u"--db", Scope::Any, true},           {u"--units", Scope::Seed, true},
    {u"--days", Scope::Seed, true},        {u"--seed", Scope::Any, true},
    {u"--end", Scope::Seed, true},         {u"--record-minutes", Scope::Seed, true},
    {u"--year-point", Scope::Seed, false}, {u"--interval", Scope::Run, true},
    {u"--answer-delay", Scope::Run, true}, {u"--reply", Scope::Run, true},
    {u"--no-answer", Scope::Run, false},   {u"--ticks", Scope::Run, true},
    {u"--record-secs", Scope::Run, true},  {u"--help", Scope::Any, false},
};

const OptionInfo* findOption(QStringView name)
{
    for (const OptionInfo& o : kOptions) {
        if (o.name == name)
            return &o;
    }
    return nullptr;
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
           "  init   create the tables (harmless when they exist)\n"
           "  seed   init, then replace all data with a demo fleet\n"
           "         --units N (12)  --days D (30)  --seed S (1)  --record-minutes M (5)\n"
           "         --end \"YYYY-MM-DD HH:MM[:SS]\" (now)  --year-point (a year of one-minute\n"
           "         records for point 1 of the first unit)\n"
           "  run    act as the server application until stopped (Ctrl+C)\n"
           "         --interval MS (2000)  --answer-delay MS (1000)  --reply N (force a reply)\n"
           "         --no-answer  --ticks N (stop after N ticks, 0 = never)  --record-secs S (60)\n"
           "         --seed S\n"_s;
}

ParsedOptions parseSimOptions(const QStringList& args)
{
    ParsedOptions out;
    SimOptions& o = out.options;
    std::optional<SimCommand> command;
    QList<std::pair<const OptionInfo*, QString>> given;

    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == u"-h") {
            o.command = SimCommand::Help;
            return out;
        }
        if (!arg.startsWith(u"--")) {
            if (command) {
                out.error = u"unexpected argument '"_s + arg + u'\'';
                return out;
            }
            if (arg == u"init")
                command = SimCommand::Init;
            else if (arg == u"seed")
                command = SimCommand::Seed;
            else if (arg == u"run")
                command = SimCommand::Run;
            else {
                out.error = u"unknown command '"_s + arg + u"' (expected init, seed or run)"_s;
                return out;
            }
            continue;
        }
        const qsizetype eq = arg.indexOf(u'=');
        const QString name = eq < 0 ? arg : arg.left(eq);
        const OptionInfo* option = findOption(name);
        if (!option) {
            out.error = u"unknown option "_s + name;
            return out;
        }
        QString value;
        if (option->takesValue) {
            if (eq >= 0) {
                value = arg.mid(eq + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                out.error = u"option "_s + name + u" needs a value"_s;
                return out;
            }
        } else if (eq >= 0) {
            out.error = u"option "_s + name + u" takes no value"_s;
            return out;
        }
        if (option->name == u"--help") {
            o.command = SimCommand::Help;
            return out;
        }
        given.append({option, value});
    }

    if (!command) {
        out.error = u"no command given (init, seed or run)"_s;
        return out;
    }
    o.command = *command;

    for (const auto& [option, value] : given) {
        const bool fits = option->scope == Scope::Any ||
                          (option->scope == Scope::Seed && o.command == SimCommand::Seed) ||
                          (option->scope == Scope::Run && o.command == SimCommand::Run);
        if (!fits) {
            out.error = u"option "_s + option->name.toString() + u" does not apply to this command"_s;
            return out;
        }
        const QStringView n = option->name;
        auto number = [&](qint64 lo, qint64 hi) -> std::optional<qint64> {
            auto v = parseWhole(value, lo, hi);
            if (!v) {
                out.error = u"option "_s + n.toString() + u" needs a whole number from "_s +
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
    }

    if (o.dbUrl.isEmpty())
        out.error = u"no database given (--db sqlite:/path/file.db or --db postgresql://...)"_s;
    return out;
}

} // namespace sx::sim
