#!/usr/bin/env python3
# Plays the part of a screen reader on the accessibility bus: switches
# accessibility on and registers for the text events a reader listens to,
# so that a program's bridge sends them. Runs until it is stopped.
import sys
import time

import dbus

session = dbus.SessionBus()
launcher = session.get_object('org.a11y.Bus', '/org/a11y/bus')
address = launcher.GetAddress(dbus_interface='org.a11y.Bus')
status = dbus.Interface(launcher, 'org.freedesktop.DBus.Properties')
status.Set('org.a11y.Status', 'IsEnabled', True)
status.Set('org.a11y.Status', 'ScreenReaderEnabled', True)

a11y = dbus.bus.BusConnection(address)
registry = a11y.get_object('org.a11y.atspi.Registry', '/org/a11y/atspi/registry')
for event in ('object:text-changed', 'object:text-caret-moved', 'object:text-selection-changed',
              'object:state-changed', 'object:children-changed', 'focus:'):
    try:
        registry.RegisterEvent(event, dbus.Array([], signature='s'), '',
                               dbus_interface='org.a11y.atspi.Registry')
    except dbus.DBusException:
        registry.RegisterEvent(event, dbus_interface='org.a11y.atspi.Registry')
print('listening', flush=True)
sys.stdout.close()
while True:
    time.sleep(60)
