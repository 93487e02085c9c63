// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QString>
#include <QStringList>

namespace Firebird {
class IService;
}

namespace db {

class FbClient;

/// The engine's services interface: users of the server's security database
/// and database properties. @p host empty means the local engine.
class Services
{
public:
    Services(const QString &host, const QString &user, const QString &password, const QString &clientLibrary = {});
    ~Services();
    Services(const Services &) = delete;
    Services &operator=(const Services &) = delete;

    QStringList users();
    void addUser(const QString &name, const QString &password);
    void setForcedWrites(const QString &database, bool on);
    void setDialect(const QString &database, int dialect);

private:
    void start(const unsigned char *spb, unsigned length);
    QByteArray drain(unsigned char item);

    FbClient *m_client = nullptr;
    Firebird::IService *m_service = nullptr;
};

} // namespace db
