#pragma once

#include <QString>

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
struct ConnectionSettings {
    DbKind kind = DbKind::SQLite;
    QString file;
    QString dataSource;
    QString serverIp;
    QString serverPort;
    // Empty means the fixed credentials; tools and tests may name others.
    QString user;
    QString password;
};

// The provider connection string of the settings, exactly as the provider takes it.
[[nodiscard]] QString connectionString(const ConnectionSettings& s);

// Parses "sqlite:/path/file.db" or "postgresql://user:password@host:port/name".
// Returns false (and leaves `out` alone) when the text is neither.
[[nodiscard]] bool parseDbUrl(const QString& url, ConnectionSettings& out);

} // namespace sx
