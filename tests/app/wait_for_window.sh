#!/usr/bin/env bash
# Waits in the program's X session until its window is up, then a little
# for the first paint.
for i in $(seq 1 150); do
  xwininfo -root -tree 2>/dev/null | grep -q "(\"orvex\"" && break
  sleep 0.1
done
sleep 1.5
