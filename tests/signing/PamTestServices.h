#pragma once

#include "EnvironmentChange.h"

#include "signing/AccountPassword.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

// PAM's services as libpam-wrapper reads them from a folder of the test's
// own (the test runs with libpam_wrapper.so preloaded and PAM_WRAPPER=1,
// tests/CMakeLists.txt's korvi_pam_wrapped): pam_matrix accounts from a
// password file beside them, never the machine's. The wrapper copies the
// services once a process, at its first check, so a process has one set:
// the program's own, "korvi-monitor", or that of another name the first
// caller gives.
class PamTestServices {
public:
    // Writes the process's services at the first call; later calls must ask for the same.
    static void setUp(const QByteArray& service = SigningPamService)
    {
        static const PamTestServices services(service);
        if (service != services.service_)
            qFatal("this process already has the PAM test service %s", services.service_.constData());
    }

    // The accounts pam_matrix knows, and the passwords that pass.
    static constexpr char Account[] = "ivanov";
    static constexpr char Password[] = "пароль-1";
    static constexpr char OtherAccount[] = "petrova";
    static constexpr char OtherPassword[] = "secret";

private:
    explicit PamTestServices(const QByteArray& service)
        : service_(service)
    {
        write(QStringLiteral("passdb"), QByteArray(Account) + ':' + Password + ':' + SigningPamService + '\n'
                                            + OtherAccount + ':' + OtherPassword + ':' + SigningPamService + '\n');
        const QByteArray module =
            QByteArray(PAM_MATRIX_MODULE) + " passdb=" + folder_.filePath("passdb").toUtf8();
        write(QString::fromUtf8(service), "auth required " + module + "\naccount required " + module + '\n');
        directory_ = std::make_unique<EnvironmentChange>("PAM_WRAPPER_SERVICE_DIR", folder_.path().toUtf8());
    }

    void write(const QString& name, const QByteArray& text)
    {
        QFile file(folder_.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("could not write the PAM test service file %s", qPrintable(file.fileName()));
    }

    QByteArray service_;
    QTemporaryDir folder_;
    std::unique_ptr<EnvironmentChange> directory_;
};
