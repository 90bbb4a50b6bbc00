/*
 * Turns errors into the text the window shows. The three overloads build on each other: the one
 * with a path puts it before the error's text, the one for an Error passes system errors on by
 * number, and the one for a number searches a fixed table. What the table lacks falls back to
 * ErrorText.
 */
#include "app/reason_texts.h"

#include <cerrno>
#include <string>

namespace tolvane::app {

namespace {

struct Reason {
    int error;
    const char* text;
};

// Searched from the top, so the first entry for a number wins; numbers may share a text, as EACCES
// and EPERM do.
constexpr Reason kReasons[] = {
    {ENOENT, "文件或文件夹不存在"},
    {EACCES, "没有权限"},
    {EPERM, "没有权限"},
    {ENOSPC, "磁盘空间不足"},
    {EEXIST, "文件已存在"},
    {ENAMETOOLONG, "文件名太长"},
    {EROFS, "文件系统是只读的"},
    {ENOTDIR, "路径中的一部分不是文件夹"},
    {EISDIR, "这是一个文件夹"},
    {EIO, "输入/输出错误"},
    {EMFILE, "打开的文件太多"},
    {ENFILE, "打开的文件太多"},
    {EXDEV, "不能在不同的文件系统之间移动"},
    {EDQUOT, "超出磁盘配额"},
    {EFBIG, "文件太大，此文件系统放不下"},
    {EINVAL, "文件名包含此文件系统不允许的字符"},
    {ELOOP, "路径中的符号链接太多或指向自身"},
    {EBUSY, "文件或文件夹正在被使用"},
    {ETXTBSY, "文件正在被使用"},
    {ENOTEMPTY, "文件夹不是空的"},
    {EMLINK, "文件夹中的项目太多"},
    {EOVERFLOW, "文件太大，无法处理"},
    {ENOMEM, "内存不足"},
    {EAGAIN, "资源暂时不可用，请稍后再试"},
    {EBADF, "文件已不能访问"},
    {EOPNOTSUPP, "此文件系统不支持这项操作"},
    {EINTR, "操作被中断"},
    // A phone, card or share that went away during the run.
    {ECONNABORTED, "连接已中断（设备或共享可能已断开）"},
    {ECONNRESET, "连接已被重置（设备或共享可能已断开）"},
    {ENOTCONN, "设备或共享没有连接"},
    {ENODEV, "设备不存在（可能已被拔出）"},
    {ENXIO, "设备不存在（可能已被拔出）"},
    {ENOMEDIUM, "设备中没有存储介质"},
    {ESTALE, "文件已失效（共享上的文件已被更改或移除）"},
    {EHOSTDOWN, "共享所在的主机已关闭"},
    {EHOSTUNREACH, "无法到达共享所在的主机"},
    {ENETDOWN, "网络已断开"},
    {ENETUNREACH, "网络不可达"},
    {ETIMEDOUT, "连接超时"},
    {ENOLINK, "与设备或共享的连接已断开"},
    {EREMOTEIO, "远程输入/输出错误"},
    {EPROTO, "与设备或共享通信出错"},
    {ECOMM, "与设备或共享通信出错"},
    {EUCLEAN, "文件系统已损坏，需要检查"},
};

// The size is passed along because a string_view need not end in a zero byte.
QString FromSystem(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString ReasonText(int error) {
    for (const Reason& reason : kReasons) {
        if (reason.error == error) return QString::fromUtf8(reason.text);
    }
    return FromSystem(ErrorText(error));
}

// Other kinds skip the table, so their number is never looked up as an errno value.
QString ReasonText(const Error& error) {
    if (error.kind == Error::Kind::System) return ReasonText(error.number);
    return FromSystem(ErrorText(error));
}

// With path "/a" and EIO this gives "/a: 输入/输出错误".
QString ReasonText(const std::string& path, const Error& error) {
    if (path.empty()) return ReasonText(error);
    return FromSystem(path) + QStringLiteral(": ") + ReasonText(error);
}

}  // namespace tolvane::app
