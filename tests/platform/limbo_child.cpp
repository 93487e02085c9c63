// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
// A process that writes one row into each of two databases in one
// MultiTransaction and stops halfway through its commit, waiting to be killed:
//   limbo_child DB1 DB2 USER prepared [PASSWORD]    after both parts are prepared
//   limbo_child DB1 DB2 USER one-commit [PASSWORD]  after the part in DB1 committed too
// It prints "ready" when it has got there.
#include "db/Connection.h"
#include "db/FbClient.h"
#include "db/MultiTransaction.h"

#include <firebird/Interface.h>

#include <cstdio>
#include <iostream>
#include <string>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    if (argc != 5 && argc != 6)
        return 2;
    try {
        db::Connection one(u"Um"_s), two(u"Dois"_s);
        one.params().database = QString::fromLocal8Bit(argv[1]);
        two.params().database = QString::fromLocal8Bit(argv[2]);
        one.params().user = two.params().user = QString::fromLocal8Bit(argv[3]);
        if (argc == 6)
            one.params().password = two.params().password = QString::fromLocal8Bit(argv[5]);
        db::MultiTransaction tx({&one, &two});
        one.execute(u"INSERT INTO T (ID, ORIGEM) VALUES (1, 'um')"_s);
        two.execute(u"INSERT INTO T (ID, ORIGEM) VALUES (1, 'dois')"_s);
        tx.prepare();
        if (std::string(argv[4]) == "one-commit") {
            // what a crash between the two commits leaves: DB1's part committed, DB2's still prepared
            Firebird::CheckStatusWrapper st(one.client()->master()->getStatus());
            Firebird::ITransaction *part = tx.transaction()->validate(&st, one.attachment());
            if (!part || (st.getState() & Firebird::IStatus::STATE_ERRORS))
                return 3;
            part->commit(&st);
            if (st.getState() & Firebird::IStatus::STATE_ERRORS)
                return 4;
        }
        std::printf("ready\n");
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line); // killed while waiting here
        std::_Exit(5);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
