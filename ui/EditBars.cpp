/*
 * Wires the bars together by address and gives both editing bars the same host.
 */
#include "ui/EditBars.h"

#include "ui/LandEditBar.h"
#include "ui/MobEditBar.h"
#include "ui/ModeBar.h"

void ConnectEditBars(CModeBar& mode, CMobEditBar& mob, CLandEditBar& land, EditBarsHost* host) {
  mode.SetEditBars(&mob, &land);
  land.SetMobEditBar(&mob);
  land.SetHost(host);
  mob.SetHost(host);
}
