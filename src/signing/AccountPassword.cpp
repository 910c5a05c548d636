#include "signing/AccountPassword.h"

#include "text/MessageText.h"

#include <QStringList>

#include <security/pam_appl.h>

#include <cstdlib>
#include <cstring>

namespace {

// What the conversation answers with, and what the modules said on the way.
struct Conversation {
    QByteArray password;
    QStringList said;
};

// Gives the password to a hidden prompt and keeps what a module says; a
// question to be answered in the open (a login, a one-time code) has no
// answer here.
bool answer(const pam_message& message, Conversation& conversation, pam_response& response)
{
    switch (message.msg_style) {
    case PAM_PROMPT_ECHO_OFF:
        response.resp = ::strdup(conversation.password.constData());
        return response.resp != nullptr;
    case PAM_ERROR_MSG:
    case PAM_TEXT_INFO:
        if (message.msg)
            conversation.said.append(QString::fromLocal8Bit(message.msg).trimmed());
        return true;
    default:
        return false;
    }
}

// The answers of a conversation that failed part-way: PAM never sees them.
void dropAnswers(pam_response* answers, int count)
{
    for (int i = 0; i < count; ++i) {
        if (answers[i].resp) {
            ::explicit_bzero(answers[i].resp, std::strlen(answers[i].resp));
            std::free(answers[i].resp);
        }
    }
    std::free(answers);
}

int converse(int count, const pam_message** messages, pam_response** responses, void* data)
{
    auto& conversation = *static_cast<Conversation*>(data);
    auto* answers = static_cast<pam_response*>(std::calloc(size_t(count), sizeof(pam_response)));
    if (!answers)
        return PAM_BUF_ERR;
    for (int i = 0; i < count; ++i) {
        if (!answer(*messages[i], conversation, answers[i])) {
            dropAnswers(answers, i + 1);
            return PAM_CONV_ERR;
        }
    }
    *responses = answers; // PAM frees them
    return PAM_SUCCESS;
}

QString refusal(int result, const QString& account)
{
    switch (result) {
    case PAM_AUTH_ERR:
        return QStringLiteral("Пароль не подошёл");
    case PAM_USER_UNKNOWN:
        return QStringLiteral("Учётная запись «%1» не найдена").arg(account);
    case PAM_MAXTRIES:
        return QStringLiteral("Слишком много неудачных попыток для учётной записи «%1»").arg(account);
    case PAM_ACCT_EXPIRED:
        return QStringLiteral("Срок действия учётной записи «%1» истёк").arg(account);
    case PAM_NEW_AUTHTOK_REQD:
        return QStringLiteral("Пароль учётной записи «%1» устарел: смените его и подпишите снова").arg(account);
    case PAM_PERM_DENIED:
        return QStringLiteral("Учётной записи «%1» вход сейчас запрещён").arg(account);
    case PAM_CRED_INSUFFICIENT:
        return QStringLiteral("Программе не хватает прав, чтобы проверить пароль «%1»").arg(account);
    case PAM_AUTHINFO_UNAVAIL:
        return QStringLiteral("Служба проверки паролей недоступна");
    case PAM_CONV_ERR:
        return QStringLiteral("Проверка просит не только пароль: так подписать нельзя");
    default:
        return QStringLiteral("Пароль не проверен: ошибка PAM %1").arg(result);
    }
}

} // namespace

bool CheckAccountPassword(const QString& account, const QString& password, QString* error)
{
    Conversation conversation{password.toLocal8Bit(), {}};
    const pam_conv callback{converse, &conversation};
    pam_handle_t* handle = nullptr;
    const QByteArray user = account.toLocal8Bit();
    int result = ::pam_start(SigningPamService, user.constData(), &callback, &handle);
    if (result == PAM_SUCCESS)
        result = ::pam_authenticate(handle, PAM_DISALLOW_NULL_AUTHTOK);
    if (result == PAM_SUCCESS)
        result = ::pam_acct_mgmt(handle, PAM_DISALLOW_NULL_AUTHTOK);
    if (result != PAM_SUCCESS) {
        // The modules' own words where they said any, else PAM's for the result.
        const QString detail = conversation.said.isEmpty() ? QString::fromLocal8Bit(::pam_strerror(handle, result))
                                                           : conversation.said.join(u'\n');
        *error = WithDetail(refusal(result, account), detail);
    }
    if (handle)
        ::pam_end(handle, result);
    ::explicit_bzero(conversation.password.data(), size_t(conversation.password.size()));
    return result == PAM_SUCCESS;
}
