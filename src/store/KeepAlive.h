#pragma once
// While it lives, a long statement of the connection (an index build, a grouped count over a
// big table) calls Progress::keepAlive() every 100,000 steps of the engine, so that the
// progress window stays painted. Only one may live per connection at a time.

class Database;
class Progress;

class KeepAlive
{
public:
    KeepAlive(Database &db, Progress &progress);
    ~KeepAlive();
    KeepAlive(const KeepAlive &) = delete;
    KeepAlive &operator=(const KeepAlive &) = delete;

private:
    Database &m_db;
};
