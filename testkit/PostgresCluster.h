#pragma once

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace testkit {

// A PostgreSQL server of the test's own: initdb into a temporary folder, a free loopback port,
// stopped and removed on destruction. Run as "nobody" when the test runs as root, which
// PostgreSQL refuses.
class PostgresCluster {
public:
    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // The address of a database of the cluster.
    std::string Address(const std::string& database = "postgres") const;
    // A new database of the cluster, empty, and its address.
    std::string NewDatabase();
    // A new, empty schema in the cluster's first database, and an address whose tables go there
    // (cheaper than a database for the many servers of a test run).
    std::string NewSchema();
    int Port() const { return port; }
    // The folder of the server's programs (pg_dump, pg_restore…): Debian keeps them off PATH.
    static std::filesystem::path Programs();

    // VANDREL_TEST_DATABASE=postgres: the test run's game servers keep their state here.
    static bool Wanted();
    // One cluster for the whole test program, started on first use.
    static PostgresCluster& Shared();

private:
    bool Start();
    void Run(const std::string& sql) const;

    std::filesystem::path dir;
    int port = 0;
    pid_t pid = -1;
    std::atomic<int> made{0};
};

}  // namespace testkit
