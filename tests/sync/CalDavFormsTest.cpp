// The CalDAV account dialog driven by its control names with a scripted
// discovery, the address gate before any request, and the passwords over a
// secret store of the test's own (no D-Bus, no secret service).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "support/DialogScript.h"
#include "support/TestSupport.h"
#include "sync/Uformcaldavaccount.h"
#include "sync/Vncaldavaddress.h"
#include "sync/Vnpasswords.h"

namespace {

using Found = std::vector<TvnCalDavCalendar>;
using Reply = std::function<void(const TvnCalDavError&, Found)>;

// A server behind the dialog: records each endpoint, answers on the next
// turn of the event loop as the network would.
struct FakeServer {
    std::vector<TvnCalDavEndpoint> asked;
    std::function<std::pair<TvnCalDavError, Found>(const TvnCalDavEndpoint&)> answer;

    TvnCalDavDiscover Discover() {
        return [this](const TvnCalDavEndpoint& at, Reply done) {
            asked.push_back(at);
            auto [error, found] = answer(at);
            QTimer::singleShot(0, [done, error, found] { done(error, found); });
        };
    }
};

Found TwoCalendars() {
    return {{QUrl("https://dav.example.org/ann/work/"), "Work"},
            {QUrl("https://dav.example.org/ann/home/"), ""}};
}

struct Holders {
    TvnCalDavAccount account;
    QString password;
    int minutes = 15;
};

template <class T>
T* Child(QDialog& form, const char* name) {
    T* child = form.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

void Fill(QDialog& form, const QString& server) {
    Child<QLineEdit>(form, "edit_Server")->setText(server);
    Child<QLineEdit>(form, "edit_UserName")->setText("ann");
    Child<QLineEdit>(form, "edit_Password")->setText("s3cret");
}

void TestConnection(QDialog& form) {
    Child<QPushButton>(form, "btnTestConnection")->click();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

QString Status(QDialog& form) {
    return Child<QLabel>(form, "label_Status")->text();
}

}  // namespace

TEST(FormCalDavAccount, TestListsTheCalendarsAndOkBindsTheChosenOne) {
    FakeServer server;
    server.answer = [](const TvnCalDavEndpoint&) {
        return std::pair{TvnCalDavError{}, TwoCalendars()};
    };
    Holders h;
    TFormCalDavAccount form(nullptr, "Ann", &h.account, &h.password, &h.minutes, server.Discover());
    EXPECT_EQ(form.windowTitle(), "CalDAV account of Ann");
    EXPECT_EQ(Child<QLineEdit>(form, "edit_Password")->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(Child<QPushButton>(form, "btnRemoveBinding")->isEnabled()) << "nothing bound";
    Fill(form, " https://dav.example.org/ ");
    {
        ScopedDialogScript script;
        Child<QPushButton>(form, "btnOK")->click();
        EXPECT_TRUE(script.Texts(TDialogKind::Warning).value(0).startsWith("Choose a calendar"));
    }
    Child<QPushButton>(form, "btnTestConnection")->click();
    EXPECT_FALSE(Child<QPushButton>(form, "btnTestConnection")->isEnabled()) << "while it runs";
    EXPECT_EQ(Status(form), "Connecting to dav.example.org...");
    TestConnection(form);
    ASSERT_EQ(server.asked.size(), 1u);
    EXPECT_EQ(server.asked[0].Url, QUrl("https://dav.example.org/"));
    EXPECT_EQ(server.asked[0].UserName, "ann");
    EXPECT_EQ(server.asked[0].Password, "s3cret");
    EXPECT_TRUE(Child<QPushButton>(form, "btnTestConnection")->isEnabled());
    EXPECT_EQ(Status(form), "Connection works: 2 calendar(s) found.");
    auto* combo = Child<QComboBox>(form, "comboBox_Calendar");
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "Work (https://dav.example.org/ann/work/)");
    EXPECT_EQ(combo->itemText(1), "https://dav.example.org/ann/home/");
    form.show();
    form.grab().save(TestOutputDir() + "/caldav_account.png");
    combo->setCurrentIndex(1);
    Child<QSpinBox>(form, "spin_SyncMinutes")->setValue(30);
    Child<QPushButton>(form, "btnOK")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(h.account.Server, "https://dav.example.org/");
    EXPECT_EQ(h.account.UserName, "ann");
    EXPECT_EQ(h.account.Calendar, "https://dav.example.org/ann/home/");
    EXPECT_EQ(h.password, "s3cret");
    EXPECT_EQ(h.minutes, 30);
}

TEST(FormCalDavAccount, AnUntrustedCertificateIsAcceptedOnlyWhenConfirmed) {
    for (const bool yes : {true, false}) {
        FakeServer server;
        server.answer = [](const TvnCalDavEndpoint& at) {
            TvnCalDavError untrusted{"The certificate is not trusted.", 0, "ab12", "CN=dav.lan"};
            if (at.AcceptedFingerprint == "ab12")
                return std::pair{TvnCalDavError{}, TwoCalendars()};
            return std::pair{untrusted, Found{}};
        };
        Holders h;
        TFormCalDavAccount form(nullptr, "Ann", &h.account, &h.password, &h.minutes,
                                server.Discover());
        Fill(form, "https://dav.lan/");
        ScopedDialogScript script;
        yes ? script.Yes() : script.No();
        TestConnection(form);
        EXPECT_TRUE(script.Texts(TDialogKind::Confirmation).value(0).contains("CN=dav.lan"));
        EXPECT_TRUE(script.Texts(TDialogKind::Confirmation).value(0).contains("ab12"));
        ASSERT_EQ(server.asked.size(), yes ? 2u : 1u) << yes;
        if (!yes) {
            EXPECT_EQ(Status(form), "The server's certificate was not accepted.");
            continue;
        }
        EXPECT_EQ(server.asked[1].AcceptedFingerprint, "ab12");
        Child<QPushButton>(form, "btnOK")->click();
        EXPECT_EQ(h.account.Fingerprint, "ab12");
    }
}

TEST(FormCalDavAccount, PlainHttpOnlyToThisComputer) {
    const std::vector<std::pair<const char*, bool>> rows = {
        {"http://example.org/", false},
        {"http://127.0.0.2:5232/", true},
        {"http://[::1]:5232/", true},
        {"HTTP://LocalHost/dav/", true},
        {"http://localhost./dav/", false},
        {"ftp://example.org/", false},
        {"", false},
        {"example.org", false},
        {"https://example.org/", true},
        {"http://localhost.example.org/", false}};
    for (const auto& [address, allowed] : rows) {
        FakeServer server;
        server.answer = [](const TvnCalDavEndpoint&) {
            return std::pair{TvnCalDavError{"No answer.", 0, {}, {}}, Found{}};
        };
        Holders h;
        TFormCalDavAccount form(nullptr, "Ann", &h.account, &h.password, &h.minutes,
                                server.Discover());
        Fill(form, address);
        TestConnection(form);
        EXPECT_EQ(server.asked.size(), allowed ? 1u : 0u) << address;
        if (address == std::string("http://example.org/"))
            form.grab().save(TestOutputDir() + "/caldav_account_refused.png");
        EXPECT_EQ(Status(form) == "No answer.", allowed)
            << address << ": " << Status(form).toStdString();
    }
    EXPECT_TRUE(CalDavAddressProblem("http://example.org").contains("https"));
}

// A password typed into the address was stored with it in the database.
TEST(FormCalDavAccount, APasswordInTheAddressGoesWithThePasswordNotTheAddress) {
    FakeServer server;
    server.answer = [](const TvnCalDavEndpoint& at) {
        return std::pair{TvnCalDavError{}, Found{{at.Url.resolved(QUrl("ann/work/")), "Work"}}};
    };
    Holders h;
    TFormCalDavAccount form(nullptr, "Ann", &h.account, &h.password, &h.minutes, server.Discover());
    Child<QLineEdit>(form, "edit_Server")->setText("https://anna:s%40cret@dav.example.org/");
    TestConnection(form);
    ASSERT_EQ(server.asked.size(), 1u);
    EXPECT_EQ(server.asked[0].Url, QUrl("https://dav.example.org/"));
    EXPECT_EQ(server.asked[0].UserName, "anna");
    EXPECT_EQ(server.asked[0].Password, "s@cret");
    EXPECT_EQ(Child<QLineEdit>(form, "edit_Server")->text(), "https://dav.example.org/");
    Child<QPushButton>(form, "btnOK")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(h.account.Server, "https://dav.example.org/");
    EXPECT_EQ(h.account.Calendar, "https://dav.example.org/ann/work/");
    EXPECT_EQ(h.account.UserName, "anna");
    EXPECT_EQ(h.password, "s@cret");
}

TEST(FormCalDavAccount, ReopenedItKeepsTheBindingAndCanRemoveIt) {
    Holders h;
    h.account = {3, "https://dav.example.org/", "ann", "https://dav.example.org/ann/work/", "ab12"};
    h.password = "old";
    h.minutes = 5000;  // out of range: the default
    Reply pending;
    auto form = std::make_unique<TFormCalDavAccount>(
        nullptr, "Ann", &h.account, &h.password, &h.minutes,
        [&](const TvnCalDavEndpoint&, Reply done) { pending = std::move(done); });
    EXPECT_EQ(Child<QComboBox>(*form, "comboBox_Calendar")->currentData().toString(),
              h.account.Calendar);
    EXPECT_EQ(Child<QSpinBox>(*form, "spin_SyncMinutes")->value(), 15);
    Child<QPushButton>(*form, "btnTestConnection")->click();
    form.reset();  // closed while the server has not answered
    ASSERT_TRUE(pending);
    pending({}, TwoCalendars());
    EXPECT_EQ(h.account.Calendar, "https://dav.example.org/ann/work/")
        << "closed, it writes nothing";

    TFormCalDavAccount again(nullptr, "Ann", &h.account, &h.password, &h.minutes, {});
    Child<QPushButton>(again, "btnRemoveBinding")->click();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(h.account.Calendar, "");
    EXPECT_EQ(h.account.Server, "https://dav.example.org/");
}

namespace {

// The secret store of a test: a map, or no store at all. It answers on the
// next turn of the event loop, as the desktop's does.
struct FakeStore : TvnSecretStore {
    std::map<QString, QString>* kept;
    bool available = true;
    FakeStore(std::map<QString, QString>* k, bool a) : kept(k), available(a) {}
    void Read(const QString& key, ReadDone done) override {
        QTimer::singleShot(0, [this, key, done] {
            if (!available) return done(TReadResult::Unavailable, {});
            auto it = kept->find(key);
            it == kept->end() ? done(TReadResult::Missing, {})
                              : done(TReadResult::Found, it->second);
        });
    }
    void Write(const QString& key, const QString& password) override {
        if (available) (*kept)[key] = password;
    }
    void Remove(const QString& key) override { kept->erase(key); }
};

}  // namespace

TEST(CalDavPasswords, StoredReadAskedOnceAndForgotten) {
    const TvnCalDavAccount ann{1, "https://dav.example.org/", "ann", {}, {}};
    struct Row {
        const char* name;
        bool available;
        const char* stored;  // null: nothing in the store
        const char* typed;   // null: the user declines
        int asked;
        const char* inStore;
    };
    const Row rows[] = {{"InTheStore", true, "kept", nullptr, 0, "kept"},
                        {"MissingAskedAndStored", true, nullptr, "typed", 1, "typed"},
                        {"NoStoreAskedOnce", false, nullptr, "typed", 1, nullptr},
                        {"DeclinedOnce", false, nullptr, nullptr, 1, nullptr}};
    for (const Row& row : rows) {
        std::map<QString, QString> kept;
        if (row.stored) kept["ann@https://dav.example.org/"] = row.stored;
        TvnCalDavPasswords passwords(std::make_unique<FakeStore>(&kept, row.available));
        ScopedDialogScript script;
        if (row.asked) row.typed ? script.Input(row.typed) : script.CancelInput();
        std::vector<std::optional<QString>> got;
        for (int i = 0; i < 2; ++i)  // the second while the store is still being read
            passwords.Get(ann, nullptr, [&](std::optional<QString> p) { got.push_back(p); });
        QCoreApplication::processEvents();
        passwords.Get(ann, nullptr, [&](std::optional<QString> p) { got.push_back(p); });
        ASSERT_EQ(got.size(), 3u) << row.name;
        const char* expected = row.stored ? row.stored : row.typed;
        for (const auto& password : got)
            EXPECT_EQ(password, expected ? std::optional<QString>(expected) : std::nullopt)
                << row.name;
        EXPECT_EQ(script.Count(TDialogKind::Input), row.asked) << row.name;
        EXPECT_EQ(script.Texts(TDialogKind::Input).value(0),
                  row.asked ? "Password for ann on https://dav.example.org/:" : "");
        EXPECT_EQ(kept["ann@https://dav.example.org/"], row.inStore ? row.inStore : "") << row.name;
        passwords.Set(ann, "new");
        passwords.Get(ann, nullptr, [&](std::optional<QString> p) { got.push_back(p); });
        EXPECT_EQ(got.back(), QString("new")) << row.name;
        passwords.Forget(ann);
        EXPECT_TRUE(kept.empty()) << row.name;
    }
}
