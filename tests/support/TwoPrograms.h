#pragma once
// Two real programs at once: Body runs in two child processes (Program 0 and
// 1). Each does its setup (reads its list), then calls Ready, which waits
// until both children have done their setup, so that both start from the
// same files however the system runs them, and then does its work. A child
// that raises exits with 21. Answers the exit codes of both (-1 for a child
// that did not exit normally).
#include <QByteArray>
#include <QFile>
#include <QString>

#include <array>
#include <exception>
#include <functional>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

using TProgramBody = std::function<void(int Program, const std::function<void()>& Ready)>;

// InTurn: Program 0 works and ends before Program 1 starts its work (both
// did their setup first): the second saves over what the first saved while
// it held what both read.
inline std::array<int, 2> RunTwoPrograms(const TProgramBody& Body, bool InTurn = false)
{
    struct TChild
    {
        pid_t Pid = -1;
        int Ready = -1;
        int Gate = -1;
    };
    std::array<TChild, 2> children;
    for (int program = 0; program < 2; ++program) {
        int gate[2], ready[2];
        if (pipe(gate) != 0 || pipe(ready) != 0)
            return {-1, -1};
        const pid_t pid = fork();
        if (pid == 0) {
            close(gate[1]);
            close(ready[0]);
            // The ends of the earlier child's pipes: held here, its gate
            // would never read as closed.
            for (int earlier = 0; earlier < program; ++earlier) {
                close(children[earlier].Ready);
                close(children[earlier].Gate);
            }
            const auto waitForBoth = [&] {
                char c = 'r';
                if (write(ready[1], &c, 1) != 1 || read(gate[0], &c, 1) < 0)
                    _exit(20);
            };
            try {
                Body(program, waitForBoth);
            } catch (...) {
                _exit(21);
            }
            _exit(0);
        }
        close(gate[0]);
        close(ready[1]);
        children[program] = {pid, ready[0], gate[1]};
    }
    for (const TChild& child : children) {
        char c;
        if (read(child.Ready, &c, 1) != 1) {
            // The child ended before its setup was done; the gate of the
            // other is opened below all the same.
        }
        close(child.Ready);
    }
    std::array<int, 2> codes{-1, -1};
    const auto wait = [&](int Program) {
        int status = 0;
        if (children[Program].Pid > 0 && waitpid(children[Program].Pid, &status, 0) == children[Program].Pid
            && WIFEXITED(status))
            codes[Program] = WEXITSTATUS(status);
    };
    if (InTurn) {
        for (int program = 0; program < 2; ++program) {
            close(children[program].Gate);
            wait(program);
        }
        return codes;
    }
    for (const TChild& child : children)
        close(child.Gate); // both start
    for (int program = 0; program < 2; ++program)
        wait(program);
    return codes;
}

// Another program: Body runs in a child process while this one waits for
// it to end. Answers its exit code (21 when Body raised, -1 when it did not
// exit normally).
inline int RunOtherProgram(const std::function<void()>& Body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        try {
            Body();
        } catch (...) {
            _exit(21);
        }
        _exit(0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Another program writes Bytes over File (RunOtherProgram's exit code).
inline int OtherProgramWrites(const QString& File, const QByteArray& Bytes)
{
    return RunOtherProgram([&] {
        QFile f(File);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Bytes) != Bytes.size())
            throw std::runtime_error("not written");
    });
}

} // namespace test_support
