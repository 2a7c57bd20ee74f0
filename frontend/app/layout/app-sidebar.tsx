// The dashboard's menu by role, the operator's session actions and the entries that only
// the web administration panel may change.
import { Link, useLocation, useNavigate } from "@tanstack/react-router";
import {
  Bug,
  Building,
  ChevronsUpDown,
  Lightbulb,
  Lock,
  Settings,
  type LucideIcon,
} from "lucide-react";
import { toast } from "@/ui/toast";
import { supabase } from "@/data/client";
import { OperatorRole } from "@/data/domain";
import { usePendingStockTasks } from "@/data/inventory/hooks";
import { useBusinessModules } from "@/data/plugins/hooks";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { useTerminalContext } from "@/data/terminal/hooks";
import { Button } from "@/ui/button";
import {
  Sidebar,
  SidebarContent,
  SidebarFooter,
  SidebarGroup,
  SidebarGroupLabel,
  SidebarHeader,
  SidebarMenu,
  SidebarMenuButton,
  SidebarMenuItem,
} from "@/ui/sidebar";
import { CloseRegisterButton } from "./close-register";
import { menuGroups, type MenuEntry } from "../menu";
import { WEB_PANEL_ONLY, WebPanelTooltip } from "./web-panel-tooltip";

const LOCKED_TOAST = "Por seguridad, esta acción solo está disponible desde el panel web.";
const SETTINGS_ADMIN_ONLY = "Solo puede ser modificado por un operador con rol Administrador";

// "ana gómez (admin)" reads "Ana Gómez (Admin)".
function capitalizeWords(text: string) {
  return text.replace(
    /(^|[\s(])(\p{L})/gu,
    (_, before: string, letter: string) => before + letter.toUpperCase(),
  );
}

function usePendingTaskCount(branchId: number | undefined, operatorId: number | undefined) {
  const { data } = usePendingStockTasks(supabase, branchId, operatorId);
  return data?.length ?? 0;
}

function trimSlash(path: string) {
  return path.length > 1 ? path.replace(/\/+$/, "") : path;
}

function useIsActive() {
  const location = useLocation();
  const current = trimSlash(location.pathname);
  return (to: string, exact = false) =>
    current === trimSlash(to) || (!exact && current.startsWith(`${trimSlash(to)}/`));
}

function LockedEntry({
  label,
  icon: Icon,
  tooltip = WEB_PANEL_ONLY,
  toastText = LOCKED_TOAST,
  panelButton = true,
}: {
  label: string;
  icon: LucideIcon;
  tooltip?: string;
  toastText?: string;
  panelButton?: boolean;
}) {
  return (
    <SidebarMenuItem>
      <WebPanelTooltip label={label} text={tooltip} hidePanelButton={!panelButton}>
        <SidebarMenuButton
          className="cursor-not-allowed opacity-50"
          onClick={() => toast.error(toastText)}
        >
          <Icon />
          <span>{label}</span>
        </SidebarMenuButton>
      </WebPanelTooltip>
    </SidebarMenuItem>
  );
}

function OpenEntry({ entry, active }: { entry: MenuEntry & { to: string }; active: boolean }) {
  const Icon = entry.icon;
  return (
    <SidebarMenuItem>
      <SidebarMenuButton asChild isActive={active} className="data-[active=true]:font-medium">
        <Link to={entry.to}>
          <Icon />
          <span>{entry.label}</span>
          {entry.badge !== undefined && (
            <span className="ml-auto flex size-5 items-center justify-center rounded-full bg-destructive text-[10px] font-bold text-destructive-foreground">
              {entry.badge}
            </span>
          )}
        </Link>
      </SidebarMenuButton>
    </SidebarMenuItem>
  );
}

function BusinessBlock({ isAdmin }: { isAdmin: boolean }) {
  const terminal = useTerminalStore((state) => state.terminalData);
  const { data: context } = useTerminalContext(supabase, terminal?.businessId, terminal?.branchId);
  const logo = context?.business?.logo;
  const identity = (
    <>
      <div className="flex size-10 shrink-0 items-center justify-center overflow-hidden rounded-lg bg-sidebar-primary text-sidebar-primary-foreground">
        {logo ? (
          <img src={logo} alt="" className="size-full object-cover" />
        ) : (
          <Building className="size-5" aria-label="Sin logo" />
        )}
      </div>
      <div className="grid flex-1 text-left leading-tight">
        <span className="truncate font-semibold">{context?.business?.name || "Negocio Local"}</span>
        <span className="truncate text-xs text-muted-foreground">
          {isAdmin ? "Configuración" : terminal?.name}
        </span>
      </div>
    </>
  );
  if (!isAdmin) return <div className="flex items-center gap-3">{identity}</div>;
  return (
    <WebPanelTooltip label="Configuración" text={WEB_PANEL_ONLY}>
      <button
        type="button"
        className="flex w-full cursor-not-allowed items-center gap-3 rounded-md text-sm opacity-80"
        onClick={() =>
          toast.error("Acceso restringido. Modificá esto desde tu panel de administración web.")
        }
      >
        {identity}
        <ChevronsUpDown className="size-4 text-muted-foreground" />
      </button>
    </WebPanelTooltip>
  );
}

export function AppSidebar() {
  const terminal = useTerminalStore((state) => state.terminalData);
  const operator = useOperatorStore((state) => state.currentOperator);
  const clearOperator = useOperatorStore((state) => state.clearOperator);
  const navigate = useNavigate();
  const location = useLocation();
  const isActive = useIsActive();
  const isAdmin = operator?.role === OperatorRole.ADMIN;
  const { data: modules = [] } = useBusinessModules(supabase, terminal?.businessId ?? 0);
  const pendingTasks = usePendingTaskCount(terminal?.branchId, operator?.id);
  const groups = menuGroups(operator?.role, modules, pendingTasks);
  const feedbackTab = (location.search as { tab?: unknown }).tab;
  const onFeedback = isActive("/dashboard/feedback");

  function lock() {
    // The operator goes first, so that "/" never sends the leaving operator on again.
    clearOperator();
    void navigate({ to: "/" });
  }

  return (
    <Sidebar className="top-(--header-height) h-[calc(100svh-var(--header-height))]!">
      <SidebarHeader className="border-b p-4">
        <BusinessBlock isAdmin={isAdmin} />
      </SidebarHeader>
      <SidebarContent>
        {groups.map((group) => (
          <SidebarGroup key={group.label}>
            <SidebarGroupLabel className="text-xs font-semibold tracking-wider text-muted-foreground uppercase">
              {group.label}
            </SidebarGroupLabel>
            <SidebarMenu>
              {group.entries.map((entry) =>
                entry.to === undefined ? (
                  <LockedEntry key={entry.label} label={entry.label} icon={entry.icon} />
                ) : (
                  <OpenEntry
                    key={entry.label}
                    entry={{ ...entry, to: entry.to }}
                    active={isActive(entry.to, entry.exact)}
                  />
                ),
              )}
            </SidebarMenu>
          </SidebarGroup>
        ))}
      </SidebarContent>
      <SidebarFooter className="gap-3 border-t p-4">
        <div>
          <p className="text-xs font-bold text-muted-foreground uppercase">Operador Activo</p>
          {operator && (
            <p className="truncate text-sm font-medium">
              {capitalizeWords(`${operator.name} (${operator.role.toLowerCase()})`)}
            </p>
          )}
        </div>
        <SidebarMenu>
          {isAdmin ? (
            <SidebarMenuItem>
              <SidebarMenuButton asChild isActive={isActive("/dashboard/settings")}>
                <Link to="/dashboard/settings">
                  <Settings />
                  <span>Ajustes</span>
                </Link>
              </SidebarMenuButton>
            </SidebarMenuItem>
          ) : (
            <LockedEntry
              label="Ajustes"
              icon={Settings}
              tooltip={SETTINGS_ADMIN_ONLY}
              toastText={SETTINGS_ADMIN_ONLY}
              panelButton={false}
            />
          )}
          <SidebarMenuItem>
            <SidebarMenuButton asChild isActive={onFeedback && feedbackTab === "bug"}>
              <Link to="/dashboard/feedback" search={{ tab: "bug" }}>
                <Bug />
                <span>Reportes (Bugs)</span>
              </Link>
            </SidebarMenuButton>
          </SidebarMenuItem>
          <SidebarMenuItem>
            <SidebarMenuButton asChild isActive={onFeedback && feedbackTab === "suggestion"}>
              <Link to="/dashboard/feedback" search={{ tab: "suggestion" }}>
                <Lightbulb />
                <span>Sugerencias</span>
              </Link>
            </SidebarMenuButton>
          </SidebarMenuItem>
        </SidebarMenu>
        <Button variant="secondary" className="w-full justify-start" onClick={lock}>
          <Lock />
          Bloquear Caja
        </Button>
        <CloseRegisterButton />
      </SidebarFooter>
    </Sidebar>
  );
}
