/*
 * Installs an SQLite progress handler on the connection for the object's lifetime, forwarding each
 * call to Progress::keepAlive. The destructor clears the connection's handler, which removes any
 * handler set on it, not only this one.
 */
#include "store/KeepAlive.h"

#include "store/Database.h"
#include "util/Interaction.h"

#include <sqlite3.h>

namespace {

int keepAlive(void *progress)
{
    static_cast<Progress *>(progress)->keepAlive();
    // Returning 0 lets the statement continue; a nonzero value would interrupt it.
    return 0;
}

} // namespace

KeepAlive::KeepAlive(Database &db, Progress &progress) : m_db(db)
{
    // The interval counts virtual machine instructions of the engine, so the time between calls
    // varies by statement.
    sqlite3_progress_handler(m_db.handle(), 100000, keepAlive, &progress);
}

KeepAlive::~KeepAlive()
{
    sqlite3_progress_handler(m_db.handle(), 0, nullptr, nullptr);
}
