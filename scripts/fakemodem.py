#!/usr/bin/env python3
"""A modem for scripts/screens: a pseudo-terminal whose slave is reached through the link
given as the first argument; it answers "OK" to every AT command and "CONNECT 9600" a second
after a dial, until it is killed."""
import os
import pty
import select
import sys
import time

link = sys.argv[1]
master, slave = pty.openpty()
name = os.ttyname(slave)
try:
    os.unlink(link)
except FileNotFoundError:
    pass
os.symlink(name, link)
pending = b""
while True:
    ready, _, _ = select.select([master], [], [], 1.0)
    if not ready:
        continue
    try:
        data = os.read(master, 1024)
    except OSError:
        # The program closed the line (a hang-up): wait for it to open it again.
        time.sleep(0.2)
        continue
    pending += data
    while b"\r" in pending:
        line, pending = pending.split(b"\r", 1)
        line = line.strip()
        if not line.upper().startswith(b"AT"):
            continue
        if line.upper().startswith(b"ATD"):
            time.sleep(1.0)
            os.write(master, b"\r\nCONNECT 9600\r\n")
        else:
            os.write(master, b"\r\nOK\r\n")
