// The network tests run their servers and clients on one event loop.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

int main(int argc, char** argv)
{
    // The servers are on this machine: no proxy of the environment stands
    // between them and the client.
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
