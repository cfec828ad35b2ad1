#pragma once

#include <QString>
#include <QStringList>

#include <utility>

namespace sx {

// The database kinds stored in the DBType setting.
enum class DbKind { Access = 0, Oracle = 1, SQLite = 2, PostgreSQL = 3 };

[[nodiscard]] DbKind dbKindFromSetting(int dbType);

// Credentials are fixed in the program; they are not settings.
inline constexpr char16_t kDbUser[] = u"sentorax";
inline constexpr char16_t kDbPassword[] = u"pvlrkmzd5173";

// Where the shared database is. File kinds use `file`; server kinds use
// `dataSource` (Oracle data-source name or SID, PostgreSQL database name),
// `serverIp` (empty: by name, or this computer for PostgreSQL) and `serverPort`.
// For PostgreSQL `serverIp` may name several servers ("10.0.0.1,10.0.0.2") and
// `serverPort` one port for all or one per server: the connection goes to the
// one that takes writes.
struct ConnectionSettings {
    DbKind kind = DbKind::SQLite;
    QString file;
    QString dataSource;
    QString serverIp;
    QString serverPort;
    // Empty means the fixed credentials; tools and tests may name others.
    QString user;
    QString password;
    // PostgreSQL's TLS mode (disable, require, verify-ca, verify-full) and the
    // root certificate that checks the server's; empty: libpq's defaults.
    QString sslMode;
    QString sslRootCert;
    // Which server of a list to take; empty: the one that takes writes.
    QString targetSessionAttrs;
};

// At least one digit and nothing but 0-9: other scripts' digits mean nothing
// to a port number.
[[nodiscard]] bool isDecimalNumber(QStringView text);

// The entries of a comma list, blanks around each and empty ones left out.
[[nodiscard]] QStringList serverList(const QString& text);

// libpq's keywords for where a PostgreSQL server is and how to trust it: host,
// port, TLS and, for several servers, which one to take. A single port is left
// out when `portApart` (the driver takes it on its own).
[[nodiscard]] QList<std::pair<QString, QString>> pgServerKeywords(const ConnectionSettings& s,
                                                                  bool portApart = false);

// The provider connection string of the settings, exactly as the provider takes it.
[[nodiscard]] QString connectionString(const ConnectionSettings& s);

// Parses "sqlite:/path/file.db" or "postgresql://user:password@host:port/name",
// also with several servers ("@h1:p1,h2:p2/name") and the query parameters
// target_session_attrs, sslmode and sslrootcert ("?sslmode=verify-full&...").
// Returns false (and leaves `out` alone) when the text is neither.
[[nodiscard]] bool parseDbUrl(const QString& url, ConnectionSettings& out);

} // namespace sx
