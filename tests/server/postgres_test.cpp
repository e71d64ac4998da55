// The PostgreSQL back end against a real server. tests/server/postgres_test.sh starts a
// throwaway one and passes its address in RIVOLTRA_TEST_POSTGRES; without it these tests skip.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "formats/score_code.h"
#include "persist/online.h"
#include "platform/curl/curl_http_transport.h"
#include "postgres_backend.h"
#include "server/test_support.h"

namespace rivoltra::scores {
namespace {

using namespace std::chrono_literals;

const ServiceTime kAnyTime{SteadyTime{}, 1700000000};

class PostgresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* address = std::getenv("RIVOLTRA_TEST_POSTGRES");
    if (address == nullptr || *address == '\0') {
      GTEST_SKIP() << "no PostgreSQL server: run tests/server/postgres_test.sh, which starts one";
    }
    address_ = address;
    // Each test starts from an empty table.
    Admin(
        "SET client_min_messages = warning; "
        "DROP TABLE IF EXISTS scores, tokens, rivoltra_schema, replays, redeemed_tokens, "
        "hidden_entries, bans, audit_log, ticket_secret, spent_tickets, verified_runs, "
        "daily_runs CASCADE");
  }

  void Admin(const std::string& sql) {
    PGconn* connection = PQconnectdb(address_.c_str());
    ASSERT_EQ(PQstatus(connection), CONNECTION_OK) << PQerrorMessage(connection);
    PGresult* result = PQexec(connection, sql.c_str());
    EXPECT_TRUE(PQresultStatus(result) == PGRES_COMMAND_OK ||
                PQresultStatus(result) == PGRES_TUPLES_OK)
        << sql << ": " << PQresultErrorMessage(result);
    PQclear(result);
    PQfinish(connection);
  }

  // The first field of the first row the query gives.
  std::string AdminValue(const std::string& sql) {
    PGconn* connection = PQconnectdb(address_.c_str());
    PGresult* result = PQexec(connection, sql.c_str());
    std::string value = PQntuples(result) > 0 ? PQgetvalue(result, 0, 0) : "";
    PQclear(result);
    PQfinish(connection);
    return value;
  }

  std::unique_ptr<PostgresBackend> Open(TokenStore::Limits limits = {}) {
    return std::make_unique<PostgresBackend>(address_, limits, 2);
  }

  std::string address_;
};

TEST_F(PostgresTest, TokenIssuedByOneServerIsRedeemedByAnotherOnce) {
  auto first = Open();
  auto second = Open();
  auto token = first->IssueToken("10.0.0.1", kAnyTime);
  ASSERT_TRUE(token.has_value());
  EXPECT_EQ(token->size(), TokenStore::kTokenLength);
  EXPECT_EQ(second->StoreWithToken(*token, {"ANNA", "NORWAY", 500, 1700000001}, kAnyTime),
            ScoreBackend::Redeemed::Stored);
  EXPECT_EQ(first->StoreWithToken(*token, {"ANNA", "NORWAY", 500, 1700000001}, kAnyTime),
            ScoreBackend::Redeemed::Unknown);
  EXPECT_EQ(second->StoreWithToken("NOSUCHTOKEN", {"EVE", "", 1, 1}, kAnyTime),
            ScoreBackend::Redeemed::Unknown);

  auto tied = first->IssueToken("10.0.0.2", kAnyTime);
  auto best = first->IssueToken("10.0.0.3", kAnyTime);
  ASSERT_TRUE(tied && best);
  EXPECT_EQ(first->StoreWithToken(*tied, {"LATER", "", 500, 1700000002}, kAnyTime),
            ScoreBackend::Redeemed::Stored);
  EXPECT_EQ(second->StoreWithToken(*best, {"TOP", "X", 900, 1700000003}, kAnyTime),
            ScoreBackend::Redeemed::Stored);
  auto ranking = second->Best(10);
  ASSERT_EQ(ranking.size(), 3u);
  EXPECT_EQ(ranking[0].Name, "TOP");
  EXPECT_EQ(ranking[1].Name, "ANNA");  // equal scores: the earlier entry first
  EXPECT_EQ(ranking[1].Country, "NORWAY");
  EXPECT_EQ(ranking[1].SubmittedAt, 1700000001);
  EXPECT_EQ(ranking[2].Name, "LATER");
  EXPECT_EQ(first->OutstandingTokens(), 0u);
}

TEST_F(PostgresTest, ExpiredTokenIsRefused) {
  auto backend = Open({1s, 100, 16});
  auto token = backend->IssueToken("10.0.0.1", kAnyTime);
  ASSERT_TRUE(token.has_value());
  std::this_thread::sleep_for(1200ms);
  EXPECT_EQ(backend->StoreWithToken(*token, {"LATE", "", 1, 1}, kAnyTime),
            ScoreBackend::Redeemed::Expired);
  EXPECT_EQ(backend->Count(), 0u);
}

TEST_F(PostgresTest, FailedStoreLeavesTheTokenUnspent) {
  auto backend = Open();
  auto token = backend->IssueToken("10.0.0.1", kAnyTime);
  ASSERT_TRUE(token.has_value());
  Admin("ALTER TABLE scores ADD CONSTRAINT refuse_test CHECK (name <> 'FAIL')");
  EXPECT_THROW(backend->StoreWithToken(*token, {"FAIL", "", 10, 1}, kAnyTime), StorageError);
  Admin("ALTER TABLE scores DROP CONSTRAINT refuse_test");
  EXPECT_EQ(backend->StoreWithToken(*token, {"FAIL", "", 10, 1}, kAnyTime),
            ScoreBackend::Redeemed::Stored);
  EXPECT_EQ(backend->Count(), 1u);
}

TEST_F(PostgresTest, ASpentTokenNamesItsEntryAndVerifyingKeepsTheReplayOnce) {
  auto first = Open();
  auto second = Open();
  auto token = first->IssueToken("10.0.0.1", kAnyTime);
  auto unspent = first->IssueToken("10.0.0.1", kAnyTime);
  ASSERT_TRUE(token && unspent);
  ASSERT_EQ(second->StoreWithToken(*token, {"ANNA", "SWEDEN", 4200, 1700000001}, kAnyTime),
            ScoreBackend::Redeemed::Stored);
  EXPECT_EQ(first->EntryOfToken(*unspent, kAnyTime), std::nullopt);
  EXPECT_EQ(first->EntryOfToken("NOSUCHTOKEN", kAnyTime), std::nullopt);
  auto entry = first->EntryOfToken(*token, kAnyTime);
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->Name, "ANNA");
  EXPECT_EQ(entry->Country, "SWEDEN");
  EXPECT_EQ(entry->Score, 4200);
  EXPECT_FALSE(entry->Verified);

  const std::string replay("RVR\x1A\0\x01\xFF\0\\x", 10);  // NULs and a backslash survive
  EXPECT_EQ(first->ReplayOf(entry->Id), std::nullopt);
  EXPECT_TRUE(Open()->Best(10, EntryFilter::VerifiedOnly).empty());
  EXPECT_TRUE(second->MarkVerified(entry->Id, replay));
  EXPECT_FALSE(first->MarkVerified(entry->Id, "again"));
  EXPECT_FALSE(first->MarkVerified(entry->Id + 1000, "no such entry"));
  EXPECT_EQ(first->ReplayOf(entry->Id), replay);
  EXPECT_TRUE(second->EntryOfToken(*token, kAnyTime)->Verified);
  auto verified = first->Best(10, EntryFilter::VerifiedOnly);
  ASSERT_EQ(verified.size(), 1u);
  EXPECT_EQ(verified[0].Id, entry->Id);
}

TEST_F(PostgresTest, TheLinkEndsWithTheTokenLifetime) {
  TokenStore::Limits limits;
  limits.Lifetime = 1s;
  auto backend = Open(limits);
  auto token = backend->IssueToken("10.0.0.1", kAnyTime);
  ASSERT_TRUE(token.has_value());
  ASSERT_EQ(backend->StoreWithToken(*token, {"ANNA", "", 1, 1}, kAnyTime),
            ScoreBackend::Redeemed::Stored);
  EXPECT_TRUE(backend->EntryOfToken(*token, kAnyTime).has_value());
  std::this_thread::sleep_for(1200ms);
  EXPECT_EQ(backend->EntryOfToken(*token, kAnyTime), std::nullopt);
}

TEST_F(PostgresTest, AFirstSchemaDatabaseIsMigratedInPlace) {
  Admin(
      "CREATE TABLE rivoltra_schema (version INTEGER NOT NULL); "
      "INSERT INTO rivoltra_schema VALUES (1); "
      "CREATE TABLE scores (id BIGSERIAL PRIMARY KEY, name TEXT NOT NULL, country TEXT NOT NULL, "
      "score INTEGER NOT NULL, submitted_at BIGINT NOT NULL); "
      "INSERT INTO scores (name, country, score, submitted_at) VALUES ('OLD', 'PERU', 700, 1); "
      "CREATE UNLOGGED TABLE tokens (token TEXT PRIMARY KEY, client TEXT NOT NULL, "
      "issued_at_ms BIGINT NOT NULL)");
  auto backend = Open();
  EXPECT_EQ(AdminValue("SELECT max(version) FROM rivoltra_schema"), "5");
  auto best = backend->Best(10);
  ASSERT_EQ(best.size(), 1u);
  EXPECT_EQ(best[0].Name, "OLD");
  EXPECT_FALSE(best[0].Verified);
  auto token = backend->IssueToken("10.0.0.1", kAnyTime);
  ASSERT_TRUE(token.has_value());
  ASSERT_EQ(backend->StoreWithToken(*token, {"NEW", "", 800, 2}, kAnyTime),
            ScoreBackend::Redeemed::Stored);
  auto entry = backend->EntryOfToken(*token, kAnyTime);
  ASSERT_TRUE(entry.has_value());
  EXPECT_TRUE(backend->MarkVerified(entry->Id, "RVR"));
  Open();  // opening a migrated database again changes nothing
  EXPECT_EQ(AdminValue("SELECT count(*) FROM rivoltra_schema"), "1");
  EXPECT_EQ(backend->Best(10, EntryFilter::VerifiedOnly).at(0).Name, "NEW");
}

TEST_F(PostgresTest, RefusesASchemaNewerThanItself) {
  Open();
  Admin("UPDATE rivoltra_schema SET version = 99");
  try {
    Open();
    ADD_FAILURE() << "a newer schema was accepted";
  } catch (const StorageError& error) {
    EXPECT_NE(std::string(error.what()).find("schema version 99"), std::string::npos)
        << error.what();
  }
}

TEST_F(PostgresTest, TwoServerProgramsShareTokensAndTable) {
  std::vector<testing::Child> children;
  std::vector<std::string> bases;
  for (int i = 0; i < 2; ++i) {
    children.push_back(testing::Spawn(
        {RIVOLTRA_SCORES_BINARY, "--listen", "127.0.0.1:0", "--db", address_, "--quiet"}));
    ASSERT_GT(children.back().Pid, 0);
    std::string line = testing::ReadLine(children.back().Output, 10000ms);
    std::size_t portAt = line.find("127.0.0.1:");
    ASSERT_NE(portAt, std::string::npos) << line;
    bases.push_back("http://127.0.0.1:" + std::to_string(std::stoi(line.substr(portAt + 10))));
  }
  CurlHttpTransport transport(2000ms, 5000ms);
  OnlineConfig config = DefaultOnlineConfig();
  config.ServerBase = bases[0];
  auto version = transport.Get(VersionRequestAddress(config));
  ASSERT_TRUE(version.has_value());
  config.ServerBase = bases[1];
  std::string report = ScoreReportAddress(
      config, EncodeGroups(EncodeBits(ScoreMessage("ACROSS", 321, ServerFieldOf(*version), ""))));
  EXPECT_TRUE(transport.Get(report).has_value());
  EXPECT_FALSE(transport.Get(report).has_value());  // spent, whichever server is asked
  auto page = transport.Get(bases[0] + "/cgi/version.pl?prg=Rivoltra&show&type=0");
  ASSERT_TRUE(page.has_value());
  EXPECT_NE(page->find(">ACROSS<"), std::string::npos);
  for (auto& child : children) {
    ::kill(child.Pid, SIGTERM);
    auto status = testing::WaitForExit(child.Pid, 5000ms);
    ::close(child.Output);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(WEXITSTATUS(*status), 0);
  }
}

TEST(PostgresAddress, PasswordsAreKeptOutOfMessages) {
  EXPECT_EQ(RedactedAddress("postgresql://scores:s3cret@db.example:5432/scores"),
            "postgresql://scores:***@db.example:5432/scores");
  EXPECT_EQ(RedactedAddress("postgresql://db/scores?user=a&password=s3cret&sslmode=require"),
            "postgresql://db/scores?user=a&password=***&sslmode=require");
  EXPECT_EQ(RedactedAddress("postgresql:///scores"), "postgresql:///scores");
}

}  // namespace
}  // namespace rivoltra::scores
