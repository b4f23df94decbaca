"""SSH's ProxyCommand into a test host's network namespace: connects to
ADDRESS PORT there and relays the connection through standard input and
output. It is started inside the namespace (ip netns exec), so the address
is that host's own loopback address, which nothing outside it can reach.

Usage: netns_relay.py ADDRESS PORT
"""

import os
import selectors
import socket
import sys


def relay(address, port):
    connection = socket.create_connection((address, port), timeout=10)
    connection.settimeout(None)
    stdin, stdout = sys.stdin.fileno(), sys.stdout.fileno()
    selector = selectors.DefaultSelector()
    selector.register(stdin, selectors.EVENT_READ)
    selector.register(connection, selectors.EVENT_READ)
    while True:
        for key, _ in selector.select():
            if key.fileobj == stdin:
                data = os.read(stdin, 65536)
                if not data:
                    connection.shutdown(socket.SHUT_WR)
                    selector.unregister(stdin)
                    continue
                connection.sendall(data)
            else:
                data = connection.recv(65536)
                if not data:
                    return
                while data:
                    data = data[os.write(stdout, data):]


if __name__ == "__main__":
    relay(sys.argv[1], int(sys.argv[2]))
